// SPDX-License-Identifier: GPL-3.0-or-later
// The map window's first showing (the picture decoded, converted and laid
// out with the markers) against the floor: the same JPEG decoded by Qt's
// image reader alone.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <vector>

#include "Application.h"
#include "RatioReporter.h"
#include "map/MapView.h"
#include "platform/DecimalSeparator.h"
#include "platform/PlatformEnvironment.h"
#include "windows/Unit3.h"

namespace {

const QByteArray& mapFile() {
    static const QByteArray bytes = [] {
        QFile file(QStringLiteral(":/map.jpg"));
        if (!file.open(QIODevice::ReadOnly)) {
            throw std::runtime_error("the map picture is missing");
        }
        return file.readAll();
    }();
    return bytes;
}

// A district table as the typical use leaves it: every town named once.
marks::DistrictTable allTowns() {
    marks::DistrictTable districts;
    int row = marks::DistrictTable::kFirstDistrictRow;
    for (const marks::Town& town : marks::TownTable::towns()) {
        districts.SetCell(marks::DistrictTable::kTownColumn, row, std::string(town.key));
        districts.SetCell(marks::DistrictTable::kAverageColumn, row, "3,7");
        ++row;
    }
    return districts;
}

// The windows need the program's application object, made once per run. It
// is left for the process's end to reclaim: destroyed from the exit handlers,
// after Qt's thread storage is gone, it would crash.
void application() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    marks::gui::PlatformEnvironment::prepareBeforeApplication();
    static int argc = 1;
    static char name[] = "map_window_bench";
    static char* argv[] = {name, nullptr};
    static const auto* instance = new marks::gui::Application(argc, argv);
    static_cast<void>(instance);
}

class NoWindow : public marks::MapWindow {
  public:
    void showModal() override {}
};

// Each iteration builds a fresh window (untimed: the program builds it at
// start) and times its first showing up to the point where it waits for
// the user; the floor runs in the same iteration so load drift cancels.
void firstShowingOverFloor(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    application();
    marks::DecimalSeparator::set(',');
    const marks::DistrictTable districts = allTowns();
    std::chrono::duration<double> floor{};
    for (auto _ : state) {
        auto window = std::make_unique<marks::gui::TForm3>();
        NoWindow noWindow;
        marks::ShowMap(districts, window->mapState(), noWindow);

        const auto t0 = Clock::now();
        QBuffer buffer;
        buffer.setData(mapFile());
        buffer.open(QIODevice::ReadOnly);
        const QImage plain = QImageReader(&buffer, "jpeg").read();
        benchmark::DoNotOptimize(plain.constBits());
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        window->prepareShowing();
        const auto t2 = Clock::now();

        benchmark::DoNotOptimize(window.get());
        window.reset();
        floor += t1 - t0;
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    state.counters["floor"] = benchmark::Counter(floor.count(), benchmark::Counter::kAvgIterations);
}
BENCHMARK(firstShowingOverFloor)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

namespace marks::bench {

std::vector<RatioReporter::Pair> benchmarkRatios() {
    return {
        {{"first showing", "firstShowingOverFloor"},
         {"Qt's reader in turn", "firstShowingOverFloor", "floor"}},
    };
}

}  // namespace marks::bench
