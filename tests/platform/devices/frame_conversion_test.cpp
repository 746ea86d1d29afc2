/*
 * Checks the frame converter against the frame encoder. A BGR picture whose upper and lower halves
 * differ is encoded into each pixel layout, then converted back to 24-bit RGB. It is sampled away
 * from the seam, with a tolerance set per layout. Further tests cover layouts the converter
 * refuses, frames that are too short or undecodable, and the byte counts FrameBytes gives for each
 * layout.
 */
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "platform/devices/convert/frame_converter.h"
#include "platform/devices/convert/frame_encoder.h"

namespace vexmira::devices {
namespace {

constexpr int kWidth = 16;
constexpr int kHeight = 8;

struct Bgr {
  int blue, green, red;
};
constexpr Bgr kTop{40, 60, 220};      // reddish
constexpr Bgr kBottom{210, 120, 30};  // bluish

// A picture whose upper half differs from its lower half, rows from the top.
std::vector<BYTE> TwoHalves() {
  // Tightly packed at three bytes per pixel; with kWidth 16 a row is 48 bytes, and row 0 is the
  // picture's top.
  std::vector<BYTE> picture(static_cast<std::size_t>(kWidth) * kHeight * 3);
  for (int y = 0; y < kHeight; ++y) {
    // With kHeight 8, rows 0 to 3 take kTop and rows 4 to 7 take kBottom.
    const Bgr c = y < kHeight / 2 ? kTop : kBottom;
    for (int x = 0; x < kWidth; ++x) {
      BYTE* p = &picture[(static_cast<std::size_t>(y) * kWidth + x) * 3];
      p[0] = static_cast<BYTE>(c.blue);
      p[1] = static_cast<BYTE>(c.green);
      p[2] = static_cast<BYTE>(c.red);
    }
  }
  return picture;
}

// One instantiation: the layout encoded, whether the encoder is told the rows run top-down, and
// the largest per-channel difference allowed after the round trip.
struct Layout {
  PixelFormat format;
  bool topDown;
  int tolerance;
};

class FrameConversionTest : public ::testing::TestWithParam<Layout> {};

TEST_P(FrameConversionTest, RoundTripKeepsColoursAndGivesRowsBottomUp) {
  const Layout layout = GetParam();
  VideoFormat format{layout.format, GUID_NULL, kWidth, kHeight, layout.topDown, IntervalFromFps(30)};
  std::unique_ptr<FrameEncoder> encoder;
  ASSERT_EQ(FrameEncoder::Create(format, &encoder), S_OK);
  std::vector<BYTE> encoded;
  ASSERT_EQ(encoder->Encode(TwoHalves(), &encoded), S_OK);
  // A format with no fixed size, as MJPG reports 0, gives nothing to compare the encoded size
  // with.
  if (format.Bytes() != 0) {
    EXPECT_EQ(encoded.size(), format.Bytes());
  }

  std::unique_ptr<FrameConverter> converter;
  ASSERT_EQ(FrameConverter::Create(format, &converter), S_OK);
  std::vector<BYTE> rgb(FrameBytes(PixelFormat::kRgb24, kWidth, kHeight));
  ASSERT_EQ(converter->Convert(encoded, rgb), S_OK);

  // Rows are addressed through the stride rather than kWidth × 3, since RGB24 rows may be padded,
  // as FrameBytes(kRgb24, 3, 2) below shows.
  const std::size_t stride = RgbStride(PixelFormat::kRgb24, kWidth);
  // Away from the edge between the halves, where chroma is shared by two rows.
  for (int row : {0, 1, kHeight - 2, kHeight - 1}) {
    const Bgr expected = row < kHeight / 2 ? kBottom : kTop;  // row 0 is the picture's bottom
    // Samples the first, middle and last column; with kHeight 8, rows 0 and 1 must hold kBottom
    // and rows 6 and 7 must hold kTop.
    for (int x : {0, kWidth / 2, kWidth - 1}) {
      const BYTE* p = &rgb[row * stride + static_cast<std::size_t>(x) * 3];
      EXPECT_NEAR(p[0], expected.blue, layout.tolerance) << "row " << row << " x " << x;
      EXPECT_NEAR(p[1], expected.green, layout.tolerance) << "row " << row << " x " << x;
      EXPECT_NEAR(p[2], expected.red, layout.tolerance) << "row " << row << " x " << x;
    }
  }
}

// Tolerances are exact for 24- and 32-bit RGB, 16 for the 5-bit-per-channel layouts and MJPG, and
// 6 for the YUV layouts. Only RGB24 is also run with top-down rows.
INSTANTIATE_TEST_SUITE_P(Layouts, FrameConversionTest,
                         ::testing::Values(Layout{PixelFormat::kRgb24, false, 0}, Layout{PixelFormat::kRgb24, true, 0},
                                           Layout{PixelFormat::kRgb32, false, 0}, Layout{PixelFormat::kRgb565, false, 16},
                                           Layout{PixelFormat::kRgb555, false, 16}, Layout{PixelFormat::kYuy2, false, 6},
                                           Layout{PixelFormat::kUyvy, false, 6}, Layout{PixelFormat::kI420, false, 6},
                                           Layout{PixelFormat::kYv12, false, 6}, Layout{PixelFormat::kNv12, false, 6},
                                           Layout{PixelFormat::kMjpg, false, 16}));

TEST(FrameConverterTest, RefusesLayoutsItCannotRead) {
  std::unique_ptr<FrameConverter> converter;
  // Both layouts must fail at Create with E_INVALIDARG, before any frame is ever given.
  EXPECT_EQ(FrameConverter::Create(VideoFormat{PixelFormat::kRgb8, GUID_NULL, 8, 8, false, 0}, &converter),
            E_INVALIDARG);
  EXPECT_EQ(FrameConverter::Create(VideoFormat{PixelFormat::kUnknown, GUID_NULL, 8, 8, false, 0}, &converter),
            E_INVALIDARG);
}

TEST(FrameConverterTest, AShortOrUndecodableFrameFailsWithoutReadingPastIt) {
  std::unique_ptr<FrameConverter> raw;
  ASSERT_EQ(FrameConverter::Create(VideoFormat{PixelFormat::kYuy2, GUID_NULL, 8, 8, false, 0}, &raw), S_OK);
  std::vector<BYTE> out(FrameBytes(PixelFormat::kRgb24, 8, 8));
  // An 8 × 8 YUY2 frame needs 8 × 2 × 8 = 128 bytes, so ten bytes must be refused rather than read
  // past.
  std::vector<BYTE> shortFrame(10);
  EXPECT_EQ(raw->Convert(shortFrame, out), E_INVALIDARG);

  std::unique_ptr<FrameConverter> jpeg;
  ASSERT_EQ(FrameConverter::Create(VideoFormat{PixelFormat::kMjpg, GUID_NULL, 8, 8, false, 0}, &jpeg), S_OK);
  // Filler bytes that form no JPEG stream: decoding must fail with E_INVALIDARG, not succeed with
  // a blank picture.
  std::vector<BYTE> garbage(200, 0x5A);
  EXPECT_EQ(jpeg->Convert(garbage, out), E_INVALIDARG);
}

TEST(PixelFormatTest, FrameSizesFollowTheLayouts) {
  EXPECT_EQ(FrameBytes(PixelFormat::kRgb24, 3, 2), 24u);  // 9 bytes per row padded to 12
  // Four bytes per pixel needs no padding: 3 × 4 × 2 = 24.
  EXPECT_EQ(FrameBytes(PixelFormat::kRgb32, 3, 2), 24u);
  // Two bytes per pixel: 4 × 2 per row, times 2 rows.
  EXPECT_EQ(FrameBytes(PixelFormat::kYuy2, 4, 2), 16u);
  // Luma of 4 × 2 plus two chroma planes of 2 × 1 each: 8 + 2 + 2.
  EXPECT_EQ(FrameBytes(PixelFormat::kI420, 4, 2), 12u);
  // MJPG frames have no fixed size, so the count is 0.
  EXPECT_EQ(FrameBytes(PixelFormat::kMjpg, 4, 2), 0u);
  EXPECT_EQ(PixelFormatFromName("yuyv"), PixelFormat::kYuy2);
  EXPECT_EQ(PixelFormatFromFourCC(MakeFourCC('N', 'V', '1', '2')), PixelFormat::kNv12);
  // A name that no layout has gives an empty optional.
  EXPECT_FALSE(PixelFormatFromName("RGB25").has_value());
}

}  // namespace
}  // namespace vexmira::devices
