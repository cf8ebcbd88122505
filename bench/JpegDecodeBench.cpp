// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding the map picture with JpegImage against the floor: the same file
// decoded by a plain libjpeg loop into a buffer made once.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "PlainJpegDecoder.h"
#include "RatioReporter.h"
#include "map/JpegImage.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes& mapFile() {
    static const Bytes bytes = [] {
        std::ifstream in(MARKS_MAP_JPEG, std::ios::binary);
        if (!in) {
            throw std::runtime_error("cannot open " MARKS_MAP_JPEG);
        }
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

// The floor: every row read straight into a buffer made once, outside the
// loop.
void decodeFloor(marks::PlainJpegDecoder& plain) {
    plain.decode(mapFile());
    benchmark::DoNotOptimize(plain.pixels().data());
    benchmark::ClobberMemory();
}

void libjpegAlone(benchmark::State& state) {
    marks::PlainJpegDecoder plain(768, 472);
    for (auto _ : state) {
        decodeFloor(plain);
    }
}
BENCHMARK(libjpegAlone)->Unit(benchmark::kMillisecond);

void jpegImage(benchmark::State& state) {
    for (auto _ : state) {
        const marks::JpegImage image = marks::JpegImage::decode(mapFile());
        benchmark::DoNotOptimize(image.pixels().data());
    }
}
BENCHMARK(jpegImage)->Unit(benchmark::kMillisecond);

// Both decodings in turn within each iteration, so that the ratio is not
// skewed by the load of other work on the machine drifting between runs.
void jpegImageOverFloor(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    marks::PlainJpegDecoder plain(768, 472);
    std::chrono::duration<double> floor{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        decodeFloor(plain);
        const auto t1 = Clock::now();
        const marks::JpegImage image = marks::JpegImage::decode(mapFile());
        benchmark::DoNotOptimize(image.pixels().data());
        const auto t2 = Clock::now();
        floor += t1 - t0;
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    state.counters["floor"] = benchmark::Counter(floor.count(), benchmark::Counter::kAvgIterations);
}
BENCHMARK(jpegImageOverFloor)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

namespace marks::bench {

std::vector<RatioReporter::Pair> benchmarkRatios() {
    return {
        {{"JpegImage", "jpegImage"}, {"libjpeg", "libjpegAlone"}},
        {{"JpegImage in turn", "jpegImageOverFloor"},
         {"libjpeg in turn", "jpegImageOverFloor", "floor"}},
    };
}

}  // namespace marks::bench
