// Reading bitmap files: every depth and layout, and hostile files.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/gfx/bmp_builder.h"
#include "platform/gfx/bmp_reader.h"

namespace {

using Pixels = std::vector<std::uint32_t>;  // 0xAARRGGBB, top row first

// One picture layout and the pixels the reader must produce for it.
struct ReadCase {
  const char* name;
  BmpLayout layout;
  Pixels expected;
  // False builds and decodes the data as a resource that starts at the info header.
  bool withFileHeader = true;
};

class BmpRead : public testing::TestWithParam<ReadCase> {};

TEST_P(BmpRead, DecodesEveryPixel) {
  const ReadCase& c = GetParam();
  const std::optional<DecodedImage> image = DecodeBmp(BuildBmp(c.layout, c.withFileHeader), c.withFileHeader);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, c.layout.width);
  EXPECT_EQ(image->height, c.layout.height);
  EXPECT_EQ(image->pixels, c.expected);
}

// Each helper takes a layout by value and returns the changed copy, so calls nest to combine
// settings.
BmpLayout Layout(int width, int height, int bitCount, std::vector<std::vector<std::uint8_t>> rows) {
  BmpLayout layout;
  layout.width = width;
  layout.height = height;
  layout.bitCount = bitCount;
  layout.rows = std::move(rows);
  return layout;
}

BmpLayout TopDown(BmpLayout layout) {
  layout.topDown = true;
  return layout;
}

BmpLayout WithPalette(BmpLayout layout, std::vector<std::uint32_t> palette) {
  layout.palette = std::move(palette);
  return layout;
}

BmpLayout WithMasks(BmpLayout layout, std::uint32_t compression, std::uint32_t headerSize,
                  std::array<std::uint32_t, 4> masks, int count) {
  layout.compression = compression;
  layout.headerSize = headerSize;
  layout.masks = masks;
  layout.maskCount = count;
  return layout;
}

BmpLayout Core(BmpLayout layout) {
  layout.headerSize = 12;
  return layout;
}

// Stored bytes are blue, green, red: the first pixel 30, 20, 10 reads as 0x0A141E, with no alpha
// byte for 24 bits.
const std::vector<std::vector<std::uint8_t>> kRgbRows = {{30, 20, 10, 60, 50, 40}, {90, 80, 70, 120, 110, 100}};
const Pixels kRgbPixels = {0x0A141E, 0x28323C, 0x46505A, 0x646E78};

// Entry i is grey i * 0x111111, running from 0x000000 for 0 to 0xFFFFFF for 15.
std::vector<std::uint32_t> Greys16() {
  std::vector<std::uint32_t> palette;
  for (std::uint32_t i = 0; i < 16; ++i) palette.push_back(i * 0x111111);
  return palette;
}

// Palette1 reads bits from the top: row 0b101 picks entries 1, 0, 1, giving 0xAABBCC, 0x112233,
// 0xAABBCC. Palette4 reads the high nibble first: 0x1F, 0x70 give 1, 15, 7. In Rgb16 the pixel
// 0x7FFF sets all three 5-bit fields and 0x7C00 only red; in BitFields565 a blue value of 16 out
// of 31 comes out as 0x84.
INSTANTIATE_TEST_SUITE_P(
    Layouts, BmpRead,
    testing::Values(
        ReadCase{"Rgb24BottomUp", Layout(2, 2, 24, kRgbRows), kRgbPixels},
        ReadCase{"Rgb24TopDown", TopDown(Layout(2, 2, 24, kRgbRows)), kRgbPixels},
        ReadCase{"Palette1", WithPalette(Layout(3, 2, 1, {{0b10100000}, {0b01000000}}), {0x112233, 0xAABBCC}),
                 {0xAABBCC, 0x112233, 0xAABBCC, 0x112233, 0xAABBCC, 0x112233}},
        ReadCase{"Palette4", WithPalette(Layout(3, 1, 4, {{0x1F, 0x70}}), Greys16()), {0x111111, 0xFFFFFF, 0x777777}},
        ReadCase{"Palette8TopDown", TopDown(WithPalette(Layout(2, 2, 8, {{2, 0}, {1, 1}}), {0x010203, 0x040506, 0x070809})),
                 {0x070809, 0x010203, 0x040506, 0x040506}},
        ReadCase{"Palette8IndexBeyondThePaletteIsBlack", WithPalette(Layout(2, 1, 8, {{5, 1}}), {0x010203, 0x040506}),
                 {0x000000, 0x040506}},
        ReadCase{"Rgb16IsFiveFiveFive", Layout(2, 1, 16, {{0xFF, 0x7F, 0x00, 0x7C}}), {0xFFFFFF, 0xFF0000}},
        ReadCase{"BitFields565",
                 WithMasks(Layout(3, 1, 16, {{0x00, 0xF8, 0xE0, 0x07, 0x10, 0x00}}), 3, 40, {0xF800, 0x07E0, 0x001F, 0}, 3),
                 {0xFF0000, 0x00FF00, 0x000084}},
        ReadCase{"Rgb32KeepsTheFourthByte", Layout(1, 1, 32, {{1, 2, 3, 0x80}}), {0x80030201}},
        ReadCase{"BitFields32WithAlphaInAVersion5Header",
                 WithMasks(Layout(1, 1, 32, {{10, 20, 30, 40}}), 3, 124, {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}, 4),
                 {0x280A141E}},
        ReadCase{"AlphaBitFieldsAfterAnInfoHeader",
                 WithMasks(Layout(1, 1, 32, {{10, 20, 30, 40}}), 6, 40, {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}, 4),
                 {0x280A141E}},
        ReadCase{"CoreHeaderWithThreeBytePalette", Core(WithPalette(Layout(2, 1, 8, {{1, 0}}), {0x010203, 0x0A0B0C})),
                 {0x0A0B0C, 0x010203}},
        ReadCase{"ResourceWithoutFileHeader", WithPalette(Layout(2, 1, 8, {{1, 0}}), {0x010203, 0x0A0B0C}),
                 {0x0A0B0C, 0x010203}, false}),
    [](const testing::TestParamInfo<ReadCase>& param) { return std::string(param.param.name); });

// --- files written by another program (ImageMagick), kept as fuzzing seeds ------

struct SampleCase {
  const char* file;
  int width;
  int height;
  std::uint32_t first;
  std::uint32_t last;
};

class BmpSample : public testing::TestWithParam<SampleCase> {};

TEST_P(BmpSample, Decodes) {
  // The corpus path is built from this variable, so the test fails outright when it is unset.
  const char* root = std::getenv("VEXMIRA_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  std::ifstream in(std::string(root) + "/fuzz/corpus/bmp/" + GetParam().file, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // An empty buffer means the sample file could not be opened or read.
  ASSERT_FALSE(bytes.empty());
  const std::optional<DecodedImage> image = DecodeBmp(bytes);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, GetParam().width);
  EXPECT_EQ(image->height, GetParam().height);
  // Only the first and last pixels are compared.
  EXPECT_EQ(image->pixels.front(), GetParam().first);
  EXPECT_EQ(image->pixels.back(), GetParam().last);
}

INSTANTIATE_TEST_SUITE_P(Samples, BmpSample,
                         testing::Values(SampleCase{"rgb24.bmp", 3, 2, 0x102030, 0x102030},
                                         SampleCase{"topdown.bmp", 3, 2, 0x102030, 0x102030},
                                         SampleCase{"core.bmp", 3, 2, 0x804020, 0x804020},
                                         SampleCase{"mono.bmp", 5, 3, 0xFFFFFF, 0xFFFFFF},
                                         SampleCase{"palette.bmp", 4, 3, 0xFF0000, 0x0000FF},
                                         SampleCase{"rgb565.bmp", 3, 2, 0x081C29, 0x081C29},
                                         SampleCase{"rgba-v5.bmp", 3, 2, 0x80102030, 0x80102030}),
                         [](const testing::TestParamInfo<SampleCase>& param) {
                           // Parameter names may hold only letters, digits and underscores, so
                           // "rgba-v5.bmp" becomes "rgba_v5_bmp".
                           std::string name = param.param.file;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// --- hostile files -----------------------------------------------------------------

std::vector<std::uint8_t> ValidFile() { return BuildBmp(Layout(3, 2, 24, {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {9, 8, 7, 6, 5, 4, 3, 2, 1}})); }

TEST(BmpHostile, TruncatedFilesFailUnlessOnlyTheLastPaddingIsMissing) {
  const std::vector<std::uint8_t> whole = ValidFile();
  // Two 9-byte rows padded to 12 give 24 pixel bytes after the 14-byte file header and 40-byte
  // info header.
  ASSERT_EQ(whole.size(), 14u + 40u + 24u);
  for (std::size_t length = 0; length < whole.size(); ++length) {
    const std::span<const std::uint8_t> cut(whole.data(), length);
    // Only the last row's 3 padding bytes may be missing: lengths 75, 76 and 77 decode, and 74 or
    // less fails.
    EXPECT_EQ(DecodeBmp(cut).has_value(), length >= whole.size() - 3) << length;
  }
}

// Writes value little-endian at offset at; the caller keeps at + 4 within the file.
void Patch32(std::vector<std::uint8_t>& file, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) file[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

struct HostileCase {
  const char* name;
  std::size_t offset;
  std::uint32_t value;
  int bytes;  // 2 or 4
};

class BmpHostileField : public testing::TestWithParam<HostileCase> {};

// Overwrites one header field of a valid 3 by 2 file, leaving the rest intact, and expects the
// decode to fail.
TEST_P(BmpHostileField, IsRefused) {
  std::vector<std::uint8_t> file = ValidFile();
  const HostileCase& c = GetParam();
  if (c.bytes == 4) {
    Patch32(file, c.offset, c.value);
  } else {
    file[c.offset] = static_cast<std::uint8_t>(c.value);
    file[c.offset + 1] = static_cast<std::uint8_t>(c.value >> 8);
  }
  EXPECT_FALSE(DecodeBmp(file).has_value());
}

// Offsets into the file header and info header: 0 signature, 10 pixel offset, 14 header size, 18
// width, 22 height, 26 planes, 28 bit count, 30 compression. The builder writes 'B','M', read
// little-endian as 0x4D42, so adding 1 breaks it. A pixel offset of 70 leaves 8 of the 24 needed
// bytes, and 20 points inside the 54 header bytes.
INSTANTIATE_TEST_SUITE_P(
    Fields, BmpHostileField,
    testing::Values(HostileCase{"NotBM", 0, 0x4D42 + 1, 2},
                    HostileCase{"PixelsPastTheEnd", 10, 70, 4},
                    HostileCase{"HugeOffset", 10, 0xFFFFFFF0u, 4},
                    HostileCase{"UnknownHeaderSize", 14, 99, 4},
                    HostileCase{"HeaderLongerThanTheFile", 14, 124, 4},
                    HostileCase{"ZeroWidth", 18, 0, 4},
                    HostileCase{"NegativeWidth", 18, 0xFFFFFFFDu, 4},
                    HostileCase{"TooWide", 18, 20000, 4},
                    HostileCase{"ZeroHeight", 22, 0, 4},
                    HostileCase{"MostNegativeHeight", 22, 0x80000000u, 4},
                    HostileCase{"TooManyPixels", 22, 0x7FFFFFFF, 4},
                    HostileCase{"TwoPlanes", 26, 2, 2},
                    HostileCase{"OddDepth", 28, 7, 2},
                    HostileCase{"RunLengthEncoded", 30, 1, 4},
                    HostileCase{"BitFieldsAt24Bits", 30, 3, 4},
                    HostileCase{"PixelsInsideTheHeader", 10, 20, 4}),
    [](const testing::TestParamInfo<HostileCase>& param) { return std::string(param.param.name); });

TEST(BmpHostile, ShortPalettesAreReadAsFarAsTheFileHeaderAllows) {
  BmpLayout layout = WithPalette(Layout(2, 1, 8, {{1, 7}}), {0x010203, 0x0A0B0C});
  std::vector<std::uint8_t> file = BuildBmp(layout);
  Patch32(file, 46, 200);  // claims 200 colours, holds 2
  const std::optional<DecodedImage> image = DecodeBmp(file);
  ASSERT_TRUE(image);
  // Index 1 takes the second palette colour, while index 7 lies past the two entries present and
  // reads as black.
  EXPECT_EQ(image->pixels, (Pixels{0x0A0B0C, 0x000000}));
  // Without a file header the palette must be all there.
  const std::vector<std::uint8_t> resource(file.begin() + 14, file.end());
  EXPECT_FALSE(DecodeBmp(resource, false).has_value());
}

TEST(BmpHostile, HugeClaimedSizeWithTinyDataAllocatesNothingAndFails) {
  BmpLayout layout = Layout(1, 1, 32, {{0, 0, 0, 0}});
  std::vector<std::uint8_t> file = BuildBmp(layout);
  // The file now claims 4096 by 4096 at 32 bits, 64 MiB of pixel data, while it holds only 4 pixel
  // bytes.
  Patch32(file, 18, 4096);
  Patch32(file, 22, 4096);
  EXPECT_FALSE(DecodeBmp(file).has_value());
}

}  // namespace
