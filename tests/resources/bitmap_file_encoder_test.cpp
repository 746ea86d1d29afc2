// embed-resource's conversion of a PNG picture into bitmap-file bytes: the
// headers, the bottom-up padded rows, and what each kind of bitmap makes of
// each pixel (alpha threshold and key colour, straight alpha, opaque only);
// the same pixels as a PNG file's, and the PNG writer.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bitmap_file_encoder.h"
#include "png_reader.h"
#include "png_writer.h"
#include "resources/png_fixture.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The key colour handed to every encoding; keyed cases expect it stored as B 255, G 79, R 167.
constexpr RgbColour kKey{167, 79, 255};

// Bitmap header fields are little-endian: byte 0 is the lowest.
std::uint32_t U32At(const Bytes& bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[offset + 2]) << 16 | static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}
std::uint16_t U16At(const Bytes& bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

// The stored bytes (B, G, R[, A]) of pixel (x, y), y counted from the top.
Bytes StoredPixel(const Bytes& file, int x, int y) {
  const int width = static_cast<int>(U32At(file, 18));
  const int height = static_cast<int>(U32At(file, 22));
  // Header offsets: 10 pixel-data start, 18 width, 22 height, 28 bits per pixel, as the header
  // test checks.
  const std::size_t perPixel = U16At(file, 28) / 8u;
  // Rows are padded to a multiple of 4 bytes: 3 pixels of 3 bytes give 9, rounded up to 12.
  const std::size_t stride = (static_cast<std::size_t>(width) * perPixel + 3) / 4 * 4;
  // Rows are stored bottom-up, so row y from the top is stored row height - 1 - y; with height 2,
  // y 0 is the second stored row.
  const std::size_t at = U32At(file, 10) + static_cast<std::size_t>(height - 1 - y) * stride +
                         static_cast<std::size_t>(x) * perPixel;
  return Bytes(file.begin() + static_cast<std::ptrdiff_t>(at), file.begin() + static_cast<std::ptrdiff_t>(at + perPixel));
}

RgbaImage OnePixel(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) { return RgbaImage{1, 1, {r, g, b, a}}; }

TEST(BitmapFileEncoder, WritesBothHeadersAndBottomUpPaddedRows) {
  struct Case {
    BitmapKind kind;
    std::uint16_t bits;
    std::size_t stride;  // 3 pixels
  };
  // Rows: top (10,20,30) (40,50,60) (70,80,90); bottom (1,2,3) (4,5,6) (7,8,9), all opaque.
  const RgbaImage image{3, 2, {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255,
                               1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255}};
  // Stride is 12 in each case: 9 bytes padded to 12 at 24 bits, and 12 bytes already aligned at
  // 32.
  for (const Case& c : {Case{BitmapKind::Opaque, 24, 12}, Case{BitmapKind::Keyed, 24, 12}, Case{BitmapKind::Alpha, 32, 12}}) {
    SCOPED_TRACE(c.bits);
    const EncodeResult result = EncodeBitmapFile(image, BitmapEncoding{c.kind, kKey});
    ASSERT_EQ(result.error, "");
    const Bytes& file = result.bytes;
    // 54 bytes of headers, 14 of file header and the 40 checked at offset 14, then two padded
    // rows.
    ASSERT_EQ(file.size(), 54 + 2 * c.stride);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    // Offset 2 holds the whole file's size.
    EXPECT_EQ(U32At(file, 2), file.size());
    EXPECT_EQ(U32At(file, 10), 54u);  // pixels right after the headers
    EXPECT_EQ(U32At(file, 14), 40u);
    EXPECT_EQ(U32At(file, 18), 3u);
    EXPECT_EQ(U32At(file, 22), 2u);  // positive: bottom-up
    EXPECT_EQ(U16At(file, 26), 1u);
    EXPECT_EQ(U16At(file, 28), c.bits);
    EXPECT_EQ(U32At(file, 30), 0u);  // BI_RGB
    // Image size is the padded pixel data: 2 rows times the stride.
    EXPECT_EQ(U32At(file, 34), 2 * c.stride);
    EXPECT_EQ(U32At(file, 46), 0u);  // no palette
    // The first stored row is the picture's bottom row, in B, G, R order.
    const Bytes bottomLeft(file.begin() + 54, file.begin() + 57);
    // The picture's bottom-left pixel (1, 2, 3) is stored first as 3, 2, 1.
    EXPECT_EQ(bottomLeft, (Bytes{3, 2, 1}));
    // (2, 0) is the top-right pixel (70, 80, 90), with alpha 255 only at 32 bits.
    EXPECT_EQ(StoredPixel(file, 2, 0), c.bits == 32 ? (Bytes{90, 80, 70, 255}) : (Bytes{90, 80, 70}));
    if (c.bits == 24) {
      // The first stored row's 9 pixel bytes end at 63, so bytes 63 to 65 are its padding.
      EXPECT_EQ(Bytes(file.begin() + 63, file.begin() + 66), (Bytes{0, 0, 0})) << "row padding";
    }
  }
}

TEST(BitmapFileEncoder, EachKindStoresEachPixelAsExpected) {
  struct Case {
    const char* what;
    BitmapKind kind;
    RgbaImage picture;
    Bytes stored;
  };
  // Keyed: alpha 127 becomes the key and 128 keeps its colour; 160 keeps the colour unblended; an
  // opaque pixel equal to the key has its red 255 lowered to 254, so it no longer matches the key.
  const Case cases[] = {
      {"keyed: transparent becomes the key", BitmapKind::Keyed, OnePixel(10, 20, 30, 0), {255, 79, 167}},
      {"keyed: just below the threshold", BitmapKind::Keyed, OnePixel(10, 20, 30, 127), {255, 79, 167}},
      {"keyed: at the threshold keeps its own colour", BitmapKind::Keyed, OnePixel(10, 20, 30, 128), {30, 20, 10}},
      {"keyed: an edge pixel does not blend towards the key", BitmapKind::Keyed, OnePixel(200, 180, 40, 160),
       {40, 180, 200}},
      {"keyed: an opaque pixel of the key colour moves off it", BitmapKind::Keyed, OnePixel(167, 79, 255, 255),
       {254, 79, 167}},
      {"alpha: colour and alpha stay straight", BitmapKind::Alpha, OnePixel(200, 100, 50, 64), {50, 100, 200, 64}},
      {"alpha: transparent keeps its colour", BitmapKind::Alpha, OnePixel(1, 2, 3, 0), {3, 2, 1, 0}},
      {"opaque", BitmapKind::Opaque, OnePixel(9, 8, 7, 255), {7, 8, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const EncodeResult result = EncodeBitmapFile(c.picture, BitmapEncoding{c.kind, kKey});
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(StoredPixel(result.bytes, 0, 0), c.stored);
  }
}

TEST(BitmapFileEncoder, RefusesWhatItCannotStore) {
  // An opaque bitmap refuses even alpha 254.
  EXPECT_NE(EncodeBitmapFile(OnePixel(1, 2, 3, 254), BitmapEncoding{BitmapKind::Opaque, kKey}).error, "")
      << "an opaque bitmap of a not quite opaque picture";
  // 2 x 2 needs 16 bytes; only 4 are given.
  EXPECT_NE(EncodeBitmapFile(RgbaImage{2, 2, {1, 2, 3, 4}}, BitmapEncoding{BitmapKind::Alpha, kKey}).error, "")
      << "fewer pixels than the size says";
  EXPECT_NE(EncodeBitmapFile(RgbaImage{}, BitmapEncoding{BitmapKind::Alpha, kKey}).error, "") << "an empty picture";
}

// What a PNG file of the bitmap holds: the same colours, with the keyed
// picture's cut-out marked by alpha 0 and every other pixel opaque.
TEST(BitmapFileEncoder, StoredPictureHoldsTheBitmapsPixelsWithTheirAlpha) {
  struct Case {
    const char* what;
    BitmapKind kind;
    RgbaImage picture;
    Bytes stored;  // R, G, B, A
  };
  const Case cases[] = {
      {"keyed: transparent becomes the key, still transparent", BitmapKind::Keyed, OnePixel(10, 20, 30, 100),
       {167, 79, 255, 0}},
      {"keyed: an edge pixel becomes opaque", BitmapKind::Keyed, OnePixel(200, 180, 40, 160), {200, 180, 40, 255}},
      {"keyed: an opaque pixel of the key colour moves off it", BitmapKind::Keyed, OnePixel(167, 79, 255, 255),
       {167, 79, 254, 255}},
      {"alpha: unchanged", BitmapKind::Alpha, OnePixel(200, 100, 50, 64), {200, 100, 50, 64}},
      {"opaque: unchanged", BitmapKind::Opaque, OnePixel(9, 8, 7, 255), {9, 8, 7, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // StoredPicture returns R, G, B, A, unlike the B, G, R order of the file bytes.
    const StoredPictureResult result = StoredPicture(c.picture, BitmapEncoding{c.kind, kKey});
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(result.image.pixels, c.stored);
  }
  // Refused like the encoder refuses it.
  EXPECT_NE(StoredPicture(OnePixel(1, 2, 3, 254), BitmapEncoding{BitmapKind::Opaque, kKey}).error, "");
}

TEST(PngWriter, WritesPicturesThatReadBackWithOrWithoutAlpha) {
  TempDir dir;
  const RgbaImage picture{2, 1, {200, 100, 50, 64, 1, 2, 3, 255}};
  struct Case {
    bool withAlpha;
    std::uint8_t colourType;  // in the header: 6 RGBA, 2 RGB
    Bytes readBack;
  };
  // Without alpha the file is RGB, and reading it back gives alpha 255 for both pixels, losing the
  // first pixel's 64.
  for (const Case& c : {Case{true, 6, picture.pixels}, Case{false, 2, {200, 100, 50, 255, 1, 2, 3, 255}}}) {
    SCOPED_TRACE(c.withAlpha ? "with alpha" : "without alpha");
    const PngWriteResult written = EncodePngFile(picture, c.withAlpha);
    ASSERT_EQ(written.error, "");
    ASSERT_GT(written.bytes.size(), 26u);
    // Byte 25 is the header's colour type: 8 signature bytes, chunk length and type, width, height
    // and bit depth come before it.
    EXPECT_EQ(written.bytes[25], c.colourType);
    const std::string path =
        dir.Write("out.png", std::string(written.bytes.begin(), written.bytes.end()));
    const PngReadResult read = ReadPngFile(path);
    ASSERT_EQ(read.error, "");
    EXPECT_EQ(read.image.width, 2);
    EXPECT_EQ(read.image.height, 1);
    EXPECT_EQ(read.image.pixels, c.readBack);
  }
  EXPECT_NE(EncodePngFile(RgbaImage{2, 2, {1, 2, 3, 4}}, true).error, "") << "fewer pixels than the size says";
}

TEST(PngReader, ReadsStraightRgbaAndReportsBadFiles) {
  TempDir dir;
  const RgbaImage written{2, 1, {200, 100, 50, 64, 1, 2, 3, 255}};
  ASSERT_TRUE(WritePngFile(dir.Path("two.png"), written));
  const PngReadResult read = ReadPngFile(dir.Path("two.png"));
  ASSERT_EQ(read.error, "");
  EXPECT_EQ(read.image.width, 2);
  EXPECT_EQ(read.image.height, 1);
  EXPECT_EQ(read.image.pixels, written.pixels);

  for (const std::string& path : {dir.Path("missing.png"), dir.Write("text.png", "not a picture")}) {
    const PngReadResult bad = ReadPngFile(path);
    // For both a missing file and a file that is not a PNG, the error names the path.
    EXPECT_NE(bad.error.find(path), std::string::npos) << bad.error;
    EXPECT_TRUE(bad.image.pixels.empty());
  }
}

}  // namespace
