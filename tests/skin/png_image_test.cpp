// PngImage: what each kind of PNG decodes to, and clean failures on bad files.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "skin/png_encoder.h"
#include "skin/png_image.h"
#include "skin/skin_image.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// `pixels` holds four bytes per pixel in the order B, G, R, A.
struct DecodeCase {
  const char* name;
  PngLayout layout;
  Bytes pixels;  // blue, green, red, alpha per pixel, top row first
};

class PngDecode : public testing::TestWithParam<DecodeCase> {};

// Encodes the layout, writes it to a temporary file and decodes it, then compares the first
// c.pixels.size() bytes with the expected BGRA bytes.
TEST_P(PngDecode, GivesBlueGreenRedAlphaRowsFromTheTop) {
  const DecodeCase& c = GetParam();
  TempDir dir;
  const std::string encoded = EncodePng(c.layout);
  ASSERT_FALSE(encoded.empty());
  const std::string path = dir.Write("image.png", encoded);
  PngImage image;
  ASSERT_TRUE(image.Load(path));
  EXPECT_TRUE(image.IsLoaded());
  ASSERT_EQ(image.GetWidth(), c.layout.width);
  ASSERT_EQ(image.GetHeight(), c.layout.height);
  // Only as many bytes as the case lists are compared.
  const Bytes pixels(image.GetPixels(), image.GetPixels() + c.pixels.size());
  EXPECT_EQ(pixels, c.pixels);
}

PngLayout Layout(int width, int height, int bitDepth, int colourType, std::vector<std::vector<png_byte>> rows) {
  PngLayout layout;
  layout.width = width;
  layout.height = height;
  layout.bitDepth = bitDepth;
  layout.colourType = colourType;
  layout.rows = std::move(rows);
  return layout;
}

// A 3 x 1 image using indices 0, 1 and 2; with transparency the alphas become 255, 0 and 128, and
// without it the decoded alpha is 0, as it is for the other images without alpha.
PngLayout Palette(bool withTransparency) {
  PngLayout layout = Layout(3, 1, 8, PNG_COLOR_TYPE_PALETTE, {{0, 1, 2}});
  layout.palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
  if (withTransparency) layout.paletteAlpha = {255, 0, 128};
  return layout;
}

// Grey 9 is marked transparent, so the first pixel decodes with alpha 0 and the second, grey 100,
// with alpha 255.
PngLayout GreyWithTransparentValue() {
  PngLayout layout = Layout(2, 1, 8, PNG_COLOR_TYPE_GRAY, {{9, 100}});
  png_color_16 transparent{};
  transparent.gray = 9;
  layout.transparentColour = transparent;
  return layout;
}

// Pixel (x, y) has R = x*10 + y, G = 0 and B = y, so any pass of the Adam7 interlace that lands in
// the wrong place shows up in the comparison.
PngLayout Interlaced() {
  std::vector<std::vector<png_byte>> rows;
  for (int y = 0; y < 3; ++y) {
    std::vector<png_byte> row;
    for (int x = 0; x < 3; ++x) row.insert(row.end(), {static_cast<png_byte>(x * 10 + y), 0, static_cast<png_byte>(y)});
    rows.push_back(row);
  }
  PngLayout layout = Layout(3, 3, 8, PNG_COLOR_TYPE_RGB, rows);
  layout.interlaced = true;
  return layout;
}

// The same values in BGRA order: (x 2, y 1) has RGB (21, 0, 1) and becomes the bytes 1, 0, 21, 0.
Bytes InterlacedPixels() {
  Bytes pixels;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) pixels.insert(pixels.end(), {static_cast<std::uint8_t>(y), 0, static_cast<std::uint8_t>(x * 10 + y), 0});
  return pixels;
}

// For example, bits 101 at one-bit grey decode to 255, 0, 255, and the 16-bit samples 0x1234,
// 0xABCD and 0xFF00 keep their high bytes, giving R 0x12, G 0xAB, B 0xFF, stored as FF AB 12 00.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PngDecode,
    testing::Values(
        DecodeCase{"RgbByteOrder", Layout(2, 1, 8, PNG_COLOR_TYPE_RGB, {{10, 20, 30, 40, 50, 60}}),
                   {30, 20, 10, 0, 60, 50, 40, 0}},
        DecodeCase{"RowsFromTheTop", Layout(1, 2, 8, PNG_COLOR_TYPE_GRAY, {{11}, {22}}), {11, 11, 11, 0, 22, 22, 22, 0}},
        DecodeCase{"PaletteWithoutTransparencyIsRgb", Palette(false),
                   {30, 20, 10, 0, 60, 50, 40, 0, 90, 80, 70, 0}},
        DecodeCase{"PaletteWithTransparencyIsRgbWithAlpha", Palette(true),
                   {30, 20, 10, 255, 60, 50, 40, 0, 90, 80, 70, 128}},
        DecodeCase{"OneBitGreyBecomesEightBit", Layout(3, 1, 1, PNG_COLOR_TYPE_GRAY, {{0b10100000}}),
                   {255, 255, 255, 0, 0, 0, 0, 0, 255, 255, 255, 0}},
        DecodeCase{"GreyWithAlpha", Layout(1, 1, 8, PNG_COLOR_TYPE_GRAY_ALPHA, {{7, 200}}), {7, 7, 7, 200}},
        DecodeCase{"RgbWithAlpha", Layout(1, 1, 8, PNG_COLOR_TYPE_RGB_ALPHA, {{1, 2, 3, 4}}), {3, 2, 1, 4}},
        DecodeCase{"GreyTransparencyBecomesAlpha", GreyWithTransparentValue(), {9, 9, 9, 0, 100, 100, 100, 255}},
        DecodeCase{"SixteenBitSamplesKeepTheirHighByte",
                   Layout(1, 1, 16, PNG_COLOR_TYPE_RGB, {{0x12, 0x34, 0xAB, 0xCD, 0xFF, 0x00}}), {0xFF, 0xAB, 0x12, 0}},
        DecodeCase{"SixteenBitGreyWithAlpha", Layout(1, 1, 16, PNG_COLOR_TYPE_GRAY_ALPHA, {{0x80, 0x01, 0x40, 0xFF}}),
                   {0x80, 0x80, 0x80, 0x40}},
        DecodeCase{"Interlaced", Interlaced(), InterlacedPixels()}),
    [](const testing::TestParamInfo<DecodeCase>& param) { return std::string(param.param.name); });

// --- bad files ------------------------------------------------------------------

std::string SmallPng() { return EncodePng(Layout(2, 2, 8, PNG_COLOR_TYPE_RGB, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}})); }

TEST(PngFailure, AFiveByteFileIsNotAPng) {
  TempDir dir;
  // Five bytes are fewer than PNG's eight-byte signature, so both the signature check and Load
  // fail, and no pixels remain.
  const std::string path = dir.Write("five.png", "\x89PNG\r");
  EXPECT_FALSE(IsPngFile(path));
  PngImage image;
  EXPECT_FALSE(image.Load(path));
  EXPECT_FALSE(image.IsLoaded());
  EXPECT_EQ(image.GetPixels(), nullptr);
}

TEST(PngFailure, MissingFilesDirectoriesAndPipesFailWithoutWaiting) {
  TempDir dir;
  const std::string pipe = dir.Path("pipe.png");
  // A FIFO with no writer; Load and IsPngFile must return false for it instead of waiting for a
  // writer.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  PngImage image;
  EXPECT_FALSE(image.Load(dir.Path("missing.png")));
  EXPECT_FALSE(image.Load(dir.Path().string()));
  EXPECT_FALSE(image.Load(pipe));
  EXPECT_FALSE(IsPngFile(pipe));
}

TEST(PngFailure, EveryTruncationFailsCleanly) {
  TempDir dir;
  const std::string whole = SmallPng();
  // Every proper prefix, from empty up to one byte short, must fail, and the whole file must still
  // load.
  for (std::size_t length = 0; length < whole.size(); ++length) {
    PngImage image;
    EXPECT_FALSE(image.Load(dir.Write("cut.png", whole.substr(0, length)))) << length;
  }
  PngImage image;
  EXPECT_TRUE(image.Load(dir.Write("whole.png", whole)));
}

TEST(PngFailure, CorruptDataFailsCleanly) {
  TempDir dir;
  std::string damaged = SmallPng();
  // Flips several bits of the middle byte so that the stored data no longer matches what the
  // decoder expects.
  damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x5A);
  PngImage image;
  EXPECT_FALSE(image.Load(dir.Write("damaged.png", damaged)));
  std::string garbage = SmallPng().substr(0, 8) + std::string(200, 'x');
  // The first eight bytes are a real signature, so IsPngFile accepts the file, but Load must still
  // fail on the bytes after it.
  EXPECT_TRUE(IsPngFile(dir.Write("garbage.png", garbage)));
  EXPECT_FALSE(image.Load(dir.Path("garbage.png")));
}

// A header claiming a picture beyond the limits; the checksum stays valid so
// only the size can refuse it.
std::string WithSize(std::uint32_t width, std::uint32_t height) {
  // In the file, the IHDR type sits at offset 12, the width at 16 and the height at 20, both
  // big-endian; the CRC at 29 covers the 4 type bytes and the 13 data bytes, 17 bytes from offset
  // 12.
  std::string file = SmallPng();
  auto put = [&](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) file[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (24 - 8 * i));
  };
  put(16, width);
  put(20, height);
  const auto* chunk = reinterpret_cast<const png_byte*>(file.data() + 12);
  put(29, static_cast<std::uint32_t>(crc32(0, chunk, 17)));
  return file;
}

// Both large sizes and a zero width must be refused even though each header checksum is valid.
TEST(PngFailure, HugeDimensionsAreRefusedBeforeDecoding) {
  TempDir dir;
  PngImage image;
  EXPECT_FALSE(image.Load(dir.Write("wide.png", WithSize(20000, 2))));
  EXPECT_FALSE(image.Load(dir.Write("many.png", WithSize(5000, 5000))));
  EXPECT_FALSE(image.Load(dir.Write("zero.png", WithSize(0, 5))));
}

// A failed load after a good one must clear the image that was loaded before.
TEST(PngFailure, AFailedLoadLeavesNoImageBehind) {
  TempDir dir;
  PngImage image;
  ASSERT_TRUE(image.Load(dir.Write("good.png", SmallPng())));
  EXPECT_FALSE(image.Load(dir.Write("bad.png", "not a png at all")));
  EXPECT_FALSE(image.IsLoaded());
}

}  // namespace
