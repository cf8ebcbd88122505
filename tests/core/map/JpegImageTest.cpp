// SPDX-License-Identifier: GPL-3.0-or-later
#include "map/JpegImage.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "PlainJpegDecoder.h"
#include "map/EJpegError.h"
#include "map/EJpegTooLarge.h"

namespace marks {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened marks the running test as failed and yields no bytes; control still
// returns to the caller, which has to cope with an empty vector.
Bytes readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot open " << path;
        return {};
    }
    // Stream buffer iterators take the bytes raw, whereas formatted reading would skip those that
    // look like white space. The default-constructed one marks the end.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const Bytes& mapFile() {
    // Read once, on the first call, and shared by later tests. A failure to open is thus reported
    // only in the test that came first; the others just see an empty file.
    static const Bytes bytes = readFile(MARKS_MAP_JPEG);
    return bytes;
}

// Walks the markers in front of the first scan: code and payload of each.
struct Marker {
    std::uint8_t code;
    // Without the marker and without the two length bytes.
    Bytes payload;
};

// Steps from segment to segment by their lengths and gives no error on malformed input: it stops
// and returns what it has so far. A caller that needs the whole header must check that the last
// marker is 0xDA.
std::vector<Marker> headerMarkers(const Bytes& file) {
    std::vector<Marker> markers;
    // Passes over the two bytes of the start-of-image marker, which carries no length.
    std::size_t at = 2;
    while (at + 4 <= file.size() && file[at] == 0xFF) {
        const std::uint8_t code = file[at + 1];
        // The length is big-endian and counts its own two bytes but not the marker. Bytes 0x00
        // 0x10 give 16, so 14 bytes of payload, and the next marker stands 18 bytes further on.
        const std::size_t length = std::size_t{file[at + 2]} << 8 | file[at + 3];
        // A length below 2 would put the payload's end before its beginning, and one past the file
        // would read beyond the buffer.
        if (length < 2 || at + 2 + length > file.size()) {
            break;
        }
        markers.push_back(
            {code, Bytes(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                         file.begin() + static_cast<std::ptrdiff_t>(at + 2 + length))});
        // The start of scan is kept as the last entry. Entropy-coded data follows it without a
        // length, so the walk cannot go on.
        if (code == 0xDA) {
            break;
        }
        at += 2 + length;
    }
    return markers;
}

TEST(MapPicture, IsABaselineJfifFileOfThreeEightBitComponents) {
    const Bytes& file = mapFile();
    // Fatal, because size() - 2 below would wrap round on an empty file.
    ASSERT_GE(file.size(), 4u);
    EXPECT_EQ(file[0], 0xFF);
    EXPECT_EQ(file[1], 0xD8);
    EXPECT_EQ(file[file.size() - 2], 0xFF);
    EXPECT_EQ(file[file.size() - 1], 0xD9);

    const std::vector<Marker> markers = headerMarkers(file);
    ASSERT_FALSE(markers.empty());
    ASSERT_EQ(markers.front().code, 0xE0);
    ASSERT_GE(markers.front().payload.size(), 5u);
    // The length of 5 is given so that the closing zero byte takes part in the comparison; a plain
    // literal would end before it.
    EXPECT_EQ(std::string(markers.front().payload.begin(), markers.front().payload.begin() + 5),
              std::string("JFIF\0", 5));

    int frames = 0;
    for (const Marker& marker : markers) {
        // Any start of frame other than baseline: extended, progressive,
        // lossless or arithmetic coded.
        const bool otherFrame = marker.code >= 0xC1 && marker.code <= 0xCF && marker.code != 0xC4 &&
                                marker.code != 0xC8 && marker.code != 0xCC;
        // 0xC4, 0xC8 and 0xCC lie within the range but begin no frame: they stand for Huffman
        // tables, a reserved code and arithmetic conditioning.
        EXPECT_FALSE(otherFrame) << "frame marker " << int(marker.code);
        if (marker.code == 0xC0) {
            ++frames;
            const Bytes& sof = marker.payload;
            ASSERT_GE(sof.size(), 6u);
            EXPECT_EQ(sof[0], 8) << "bits per sample";
            // Height comes before width, each with its high byte first: 0x01 0xD8 is 256 + 216 =
            // 472, and 0x03 0x00 is 768.
            EXPECT_EQ(sof[1] << 8 | sof[2], 472) << "height";
            EXPECT_EQ(sof[3] << 8 | sof[4], 768) << "width";
            EXPECT_EQ(sof[5], 3) << "components";
        }
    }
    EXPECT_EQ(frames, 1);
    // Shows that the walk reached the scan and did not stop early at a broken segment.
    EXPECT_EQ(markers.back().code, 0xDA);
}

TEST(MapPicture, DecodesAtFullSizeToWhatLibjpegAloneGives) {
    const JpegImage image = JpegImage::decode(mapFile());
    EXPECT_EQ(image.width(), 768);
    EXPECT_EQ(image.height(), 472);
    EXPECT_EQ(image.stride(), 768 * 3);
    PlainJpegDecoder plain;
    plain.decode(mapFile());
    ASSERT_EQ(plain.width(), 768);
    ASSERT_EQ(plain.height(), 472);
    const Bytes& reference = plain.pixels();
    // std::equal reads as many bytes from the image as the reference holds, so unequal sizes must
    // end the test first.
    ASSERT_EQ(image.pixels().size(), reference.size());
    EXPECT_TRUE(std::equal(reference.begin(), reference.end(), image.pixels().begin()));
}

TEST(MapPicture, IsLightPinkOnAverage) {
    const JpegImage image = JpegImage::decode(mapFile());
    std::array<double, 3> sum{};
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const JpegImage::Rgb rgb = image.pixel(x, y);
            sum[0] += rgb.red;
            sum[1] += rgb.green;
            sum[2] += rgb.blue;
        }
    }
    const double count = double(image.width()) * image.height();
    const double red = sum[0] / count;
    const double green = sum[1] / count;
    const double blue = sum[2] / count;
    // Pink: red strongest, then blue, green weakest; and a light sheet.
    EXPECT_GT(red, 200.0);
    // Exchanging red and blue in the decoder would break this margin, which a check of brightness
    // alone would miss.
    EXPECT_GT(red, blue + 10.0);
    EXPECT_GT(blue, green + 5.0);
}

// Each marker's centre (layout corner + 2) stands on the town's settlement
// dot, which is a much deeper pink than the land around it.
TEST(MapPicture, HasATownUnderEveryMarkerCentre) {
    struct Town {
        const char* name;
        int x;
        int y;
    };
    const std::array<Town, 7> towns{{{"Novokuznetsk", 296, 133},
                                     {"Mezhdurechensk", 449, 158},
                                     {"Osinniki", 327, 183},
                                     {"Prokopyevsk", 234, 108},
                                     {"Kiselyovsk", 220, 79},
                                     {"Kaltan", 320, 213},
                                     {"Malinovka", 311, 250}}};
    const JpegImage image = JpegImage::decode(mapFile());
    for (const Town& town : towns) {
        const JpegImage::Rgb dot = image.pixel(town.x, town.y);
        // Twelve pixels above the centre, taken as the land to compare with. Green carries the
        // contrast, since a deeper pink keeps its red and loses green.
        const JpegImage::Rgb land = image.pixel(town.x, town.y - 12);
        EXPECT_LT(dot.green, 140) << town.name;
        EXPECT_GT(dot.red, dot.green + 50) << town.name;
        EXPECT_GT(land.green, dot.green + 40) << town.name;
    }
}

// Pictures made here with libjpeg's encoder: blocks of flat colour, each
// block its own colour, so that swapped channels, rows or a wrong stride
// show as wrong colours.
struct Pattern {
    const char* name;
    int width;
    int height;
    int components;   // 3: RGB, 1: grey
    int subsampling;  // chroma sampled once per subsampling x subsampling pixels
    int skip;         // pixels next to block edges that chroma blending may touch
};

void PrintTo(const Pattern& pattern, std::ostream* out) {
    *out << pattern.name;
}

// Twice the 8-pixel side of a DCT block. A colour thus fills whole DCT blocks even with chroma
// halved, when one chroma block spans 16 x 16 pixels.
constexpr int kBlock = 16;

// The colour depends only on the block, so encoder input and expected output come from the same
// formula. Block (1, 0) has red (53 + 30) % 216 + 20 = 103, green 139 and blue (83 + 150) % 216 +
// 20 = 37. Colours stay within 20 to 235 and greys within 10 to 245, so a small decoding error is
// not clipped at 0 or 255.
JpegImage::Rgb patternColour(int x, int y, int components) {
    const int bx = x / kBlock;
    const int by = y / kBlock;
    if (components == 1) {
        const auto grey = static_cast<std::uint8_t>((bx * 37 + by * 91 + 20) % 236 + 10);
        return {grey, grey, grey};
    }
    return {static_cast<std::uint8_t>((bx * 53 + by * 17 + 30) % 216 + 20),
            static_cast<std::uint8_t>((bx * 29 + by * 71 + 90) % 216 + 20),
            static_cast<std::uint8_t>((bx * 83 + by * 41 + 150) % 216 + 20)};
}

Bytes encodePattern(const Pattern& p) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0 libjpeg allocates the output itself and enlarges it as needed;
    // the caller must release it with free.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(p.width);
    info.image_height = static_cast<JDIMENSION>(p.height);
    info.input_components = p.components;
    info.in_color_space = p.components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    // Picks its settings by the input colour space, so that must be set before. It also resets
    // quality and sampling factors, so those must be set after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    // Chroma stays at factor 1, so a luma factor of 2 means one chroma sample per 2 x 2 pixels.
    // The factor 1 has to be written too, as libjpeg's default for colour is 2. A grey picture has
    // one component and skips the loop below.
    info.comp_info[0].h_samp_factor = p.subsampling;
    info.comp_info[0].v_samp_factor = p.subsampling;
    for (int c = 1; c < info.num_components; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(p.width * p.components));
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (info.next_scanline < info.image_height) {
        const int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < p.width; ++x) {
            const JpegImage::Rgb rgb = patternColour(x, y, p.components);
            if (p.components == 1) {
                row[static_cast<std::size_t>(x)] = rgb.red;
            } else {
                row[static_cast<std::size_t>(x * 3)] = rgb.red;
                row[static_cast<std::size_t>(x * 3 + 1)] = rgb.green;
                row[static_cast<std::size_t>(x * 3 + 2)] = rgb.blue;
            }
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Finishing writes out the last data and settles out and size, so the copy below must come
    // after it.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes file(out, out + size);
    std::free(out);
    return file;
}

class JpegPattern : public testing::TestWithParam<Pattern> {};

TEST_P(JpegPattern, DecodesEveryPixelToItsColour) {
    const Pattern& p = GetParam();
    const JpegImage image = JpegImage::decode(encodePattern(p));
    ASSERT_EQ(image.width(), p.width);
    ASSERT_EQ(image.height(), p.height);
    // Three bytes per pixel with no padding between rows: the 37 x 21 picture must hold exactly
    // 2331 bytes, although its rows are not a multiple of four.
    ASSERT_EQ(image.pixels().size(), std::size_t(p.width) * std::size_t(p.height) * 3);
    int checked = 0;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const int inX = x % kBlock;
            const int inY = y % kBlock;
            // With a skip of 2 only offsets 2 to 13 count, 144 pixels of a full block; with 0
            // nothing is passed over.
            if (inX < p.skip || inX >= kBlock - p.skip || inY < p.skip || inY >= kBlock - p.skip) {
                continue;
            }
            const JpegImage::Rgb want = patternColour(x, y, p.components);
            const JpegImage::Rgb got = image.pixel(x, y);
            // Ties pixel() to the raw buffer: in a picture 37 wide, pixel (2, 1) begins at (37 +
            // 2) * 3 = 117.
            const std::size_t at = (std::size_t(y) * std::size_t(p.width) + std::size_t(x)) * 3;
            ASSERT_EQ(got, (JpegImage::Rgb{image.pixels()[at], image.pixels()[at + 1],
                                           image.pixels()[at + 2]}));
            // JPEG loses a little even at quality 100, so a difference of up to 3 levels is
            // accepted. Colours of neighbouring blocks differ by far more.
            ASSERT_NEAR(got.red, want.red, 3) << "at " << x << "," << y;
            ASSERT_NEAR(got.green, want.green, 3) << "at " << x << "," << y;
            ASSERT_NEAR(got.blue, want.blue, 3) << "at " << x << "," << y;
            ++checked;
        }
    }
    // A skip too large for the picture would leave the loops without a single comparison and the
    // test would pass idly.
    EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, JpegPattern,
    testing::Values(Pattern{"aligned", 64, 48, 3, 1, 0}, Pattern{"oddSize", 37, 21, 3, 1, 0},
                    Pattern{"onePixel", 1, 1, 3, 1, 0}, Pattern{"wideAndFlat", 301, 7, 3, 1, 0},
                    Pattern{"tallAndThin", 5, 203, 3, 1, 0},
                    Pattern{"chromaHalved", 80, 64, 3, 2, 2}, Pattern{"grey", 33, 17, 1, 1, 0}),
    [](const testing::TestParamInfo<Pattern>& info) { return std::string(info.param.name); });

// Damaged files, each of which must end in the decoder's error rather than a
// half-grey picture or the process exiting.
struct Damage {
    const char* name;
    // A plain function pointer, so the lambdas in the table may not capture; they get the good
    // file and return a damaged copy.
    Bytes (*make)(const Bytes& good);
};

// The size must not exceed that of the good file, or the end iterator would run past it.
Bytes cutTo(const Bytes& good, std::size_t size) {
    return Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
}

// Adds marker, length and payload of each header segment. The scan's own header is among them, so
// the result is the offset of the first entropy-coded byte.
std::size_t scanStart(const Bytes& good) {
    std::size_t at = 2;
    for (const Marker& marker : headerMarkers(good)) {
        at += 2 + 2 + marker.payload.size();
    }
    return at;
}

const std::array<Damage, 9> kDamage{{
    {"empty", [](const Bytes&) { return Bytes{}; }},
    {"startMarkerOnly", [](const Bytes& good) { return cutTo(good, 2); }},
    {"notAJpeg",
     [](const Bytes&) {
         const std::string text = "not a picture\n";
         return Bytes(text.begin(), text.end());
     }},
    {"cutInTheHeaders", [](const Bytes& good) { return cutTo(good, 100); }},
    {"cutAfterTheHeaders", [](const Bytes& good) { return cutTo(good, scanStart(good)); }},
    {"cutInHalf", [](const Bytes& good) { return cutTo(good, good.size() / 2); }},
    {"endMarkerMissing", [](const Bytes& good) { return cutTo(good, good.size() - 2); }},
    {"endMarkerInTheScan",
     [](const Bytes& good) {
         Bytes bad = good;
         // Halfway through the scan data, so the end marker written here cuts the picture short
         // while bytes still follow it.
         const std::size_t middle = (scanStart(good) + good.size()) / 2;
         bad[middle] = 0xFF;
         bad[middle + 1] = 0xD9;
         return bad;
     }},
    {"zeroWidth",
     [](const Bytes& good) {
         Bytes bad = good;
         std::size_t at = 2;
         for (const Marker& marker : headerMarkers(good)) {
             if (marker.code == 0xC0) {
                 // The payload begins at at + 4 with one byte of precision and two of height; the
                 // width is in bytes 3 and 4.
                 bad[at + 4 + 3] = 0;
                 bad[at + 4 + 4] = 0;
             }
             at += 4 + marker.payload.size();
         }
         return bad;
     }},
}};

void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.name;
}

class DamagedJpeg : public testing::TestWithParam<Damage> {};

TEST_P(DamagedJpeg, Throws) {
    // An empty map file would make the cuts run out of range, and the cases that still worked
    // would throw for the wrong reason.
    ASSERT_FALSE(mapFile().empty());
    const Bytes bad = GetParam().make(mapFile());
    try {
        JpegImage::decode(bad);
        FAIL() << "decoded a damaged file";
    } catch (const EJpegError& error) {
        EXPECT_FALSE(error.message().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedJpeg, testing::ValuesIn(kDamage),
                         [](const testing::TestParamInfo<Damage>& info) {
                             return std::string(info.param.name);
                         });

TEST(DamagedJpeg, SaysWhatIsWrong) {
    const auto messageFor = [](const Bytes& file) {
        try {
            JpegImage::decode(file);
        } catch (const EJpegError& error) {
            return error.message();
        }
        // Matches no expected message, so a file that decodes after all fails the comparison.
        return std::string("no error");
    };
    EXPECT_EQ(messageFor({}), "Empty input file");
    EXPECT_EQ(messageFor(cutTo(mapFile(), mapFile().size() / 2)), "Premature end of input file");
}

// A failed decoding leaves nothing behind: the next one works.
TEST(DamagedJpeg, DoesNotSpoilTheNextDecoding) {
    EXPECT_THROW(JpegImage::decode(cutTo(mapFile(), 100)), EJpegError);
    const JpegImage image = JpegImage::decode(mapFile());
    EXPECT_EQ(image.width(), 768);
}

// The size in the frame header, whatever the scan that follows holds.
Bytes withSize(const Bytes& good, unsigned width, unsigned height) {
    Bytes bad = good;
    std::size_t at = 2;
    for (const Marker& marker : headerMarkers(good)) {
        if (marker.code == 0xC0) {
            // Offset 4 is the precision, 5 and 6 the height, 7 and 8 the width, high byte first:
            // 4097 is written as 0x10 0x01.
            bad[at + 5] = static_cast<std::uint8_t>(height >> 8);
            bad[at + 6] = static_cast<std::uint8_t>(height);
            bad[at + 7] = static_cast<std::uint8_t>(width >> 8);
            bad[at + 8] = static_cast<std::uint8_t>(width);
        }
        at += 4 + marker.payload.size();
    }
    return bad;
}

struct SizeCase {
    const char* name;
    unsigned width;
    unsigned height;
    // False means only that the size is let through. The decoding still fails later, because the
    // scan is too short for the picture.
    bool refused;
};

const SizeCase kSizeCases[] = {
    {"TheLargestWidth", 4096, 8, false},
    {"TheLargestHeight", 8, 4096, false},
    {"OneColumnTooWide", 4097, 8, true},
    {"OneRowTooHigh", 8, 4097, true},
    {"TheLargestLibjpegReads", 65500, 65500, true},
};

class PictureSize : public testing::TestWithParam<SizeCase> {};

// A header of 65500 x 65500 asks for 12 GiB: were it allocated, the
// sanitizers or the allocator would end the test rather than the refusal.
TEST_P(PictureSize, BeyondTheBoundIsRefusedFromTheHeader) {
    const SizeCase& size = GetParam();
    // The scan keeps the data of 16 x 16 pixels under the changed header, so none of the sizes can
    // decode to the end and each case must reach one of the handlers.
    const Bytes file = withSize(encodePattern({"small", 16, 16, 3, 1, 0}), size.width, size.height);
    try {
        JpegImage::decode(file);
        FAIL() << "the scan of a 16 x 16 picture cannot fill it";
    } catch (const EJpegTooLarge& error) {
        EXPECT_TRUE(size.refused);
        EXPECT_EQ(error.width(), size.width);
        EXPECT_EQ(error.height(), size.height);
        EXPECT_EQ(error.message(), "Picture of " + std::to_string(size.width) + " x " +
                                       std::to_string(size.height) +
                                       " pixels is larger than 4096 x 4096");
    } catch (const EJpegError& error) {
        EXPECT_FALSE(size.refused) << error.message();
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PictureSize, testing::ValuesIn(kSizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The other half of the bound: 4096 is not merely let through but yields a complete picture when
// the scan matches its header.
TEST(PictureSize, TheLargestAllowedDecodesWhole) {
    const JpegImage image = JpegImage::decode(encodePattern({"wide", 4096, 16, 3, 1, 0}));
    EXPECT_EQ(image.width(), 4096);
    EXPECT_EQ(image.pixels().size(), 4096u * 16u * 3u);
}

}  // namespace
}  // namespace marks
