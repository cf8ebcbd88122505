// Decoding the map picture with JpegImage against the floor: the same file
// decoded by a plain libjpeg loop into a buffer made once.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>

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

// The floor: libjpeg's own memory source, its default error handling, every
// row read straight into a buffer that outlives the loop.
class PlainDecoder {
  public:
    PlainDecoder() : pixels_(768 * 472 * 3), rows_(472) {
        for (std::size_t y = 0; y < rows_.size(); ++y) {
            rows_[y] = pixels_.data() + y * 768 * 3;
        }
    }

    void decode(const Bytes& file) {
        jpeg_decompress_struct info{};
        jpeg_error_mgr errors{};
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
        jpeg_read_header(&info, TRUE);
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        while (info.output_scanline < info.output_height) {
            jpeg_read_scanlines(&info, rows_.data() + info.output_scanline,
                                info.output_height - info.output_scanline);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels_.data());
        benchmark::ClobberMemory();
    }

  private:
    Bytes pixels_;
    std::vector<JSAMPROW> rows_;
};

void libjpegAlone(benchmark::State& state) {
    PlainDecoder plain;
    for (auto _ : state) {
        plain.decode(mapFile());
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
    PlainDecoder plain;
    std::chrono::duration<double> floor{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        plain.decode(mapFile());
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
