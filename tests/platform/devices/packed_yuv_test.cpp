// The YUV conversions: each set of wide loops (AVX2, AVX-512) gives the
// very bytes of the scalar ones, and the chosen loops agree with
// libswscale, on pictures of awkward sizes, with padded rows and bottom-up
// pictures.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "platform/devices/convert/packed_yuv.h"
#include "platform/devices/convert/packed_yuv_wide.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace vexmira::devices {
namespace {

constexpr std::uint8_t kUntouched = 0xA5;

struct Size {
  int width;
  int height;
};

void PrintTo(const Size& size, std::ostream* out) { *out << size.width << "x" << size.height; }

std::string SizeName(const ::testing::TestParamInfo<Size>& info) {
  return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

// One picture's rows with `padding` bytes after each but the last, so a
// loop that reads or writes past the last row's end is caught by ASan.
struct Rows {
  Rows(std::size_t rowBytes, int rows, std::size_t padding, std::uint8_t fill)
      : used(rowBytes), stride(rowBytes + padding), bytes(stride * (rows - 1) + rowBytes, fill) {}
  std::size_t used;
  std::size_t stride;
  std::vector<std::uint8_t> bytes;

  // The bytes between rows, which no conversion may touch.
  bool PaddingUntouched() const {
    for (std::size_t at = used; at < bytes.size(); at += stride) {
      if (!std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes.begin() + static_cast<std::ptrdiff_t>(std::min(at - used + stride, bytes.size())),
                       [](std::uint8_t b) { return b == kUntouched; })) {
        return false;
      }
    }
    return true;
  }
};

std::size_t PackedRowBytes(int width) { return 4 * static_cast<std::size_t>((width + 1) / 2); }

enum class Fill {
  Any,       // any bytes
  Extremes,  // only 0 and 255: the sums and clamps at their limits
  Legal,     // YUV within the limited range a camera sends
};

void FillRandom(std::vector<std::uint8_t>& bytes, unsigned seed, Fill fill = Fill::Any) {
  std::mt19937 random(seed);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto value = static_cast<std::uint8_t>(random());
    switch (fill) {
      case Fill::Any: bytes[i] = value; break;
      case Fill::Extremes: bytes[i] = (value & 1) != 0 ? 255 : 0; break;
      case Fill::Legal: bytes[i] = static_cast<std::uint8_t>(16 + value % 220); break;
    }
  }
}

// Sizes around the blocks of both sets (16 and 32 pixels) and their tails.
constexpr Size kSizes[] = {{1, 1},  {2, 2},  {3, 3},  {15, 17}, {16, 1},  {17, 15},  {31, 2},  {32, 3},
                           {33, 5}, {47, 4}, {63, 4}, {64, 1},  {65, 7},  {1919, 3}, {1920, 2}};

struct PathCase {
  YuvConversionPath path;
  const char* name;
};
constexpr PathCase kWidePaths[] = {{YuvConversionPath::Avx2, "Avx2"}, {YuvConversionPath::Avx512, "Avx512"}};

void PrintTo(const PathCase& path, std::ostream* out) { *out << path.name; }

using PathAndSize = std::tuple<PathCase, Size>;

std::string PathAndSizeName(const ::testing::TestParamInfo<PathAndSize>& info) {
  const auto& [path, size] = info.param;
  return std::string(path.name) + "_" + std::to_string(size.width) + "x" + std::to_string(size.height);
}

class WideYuvConversions : public ::testing::TestWithParam<PathAndSize> {
 protected:
  void SetUp() override {
    if (!YuvConversionPathAvailable(Path())) GTEST_SKIP() << "this processor lacks " << std::get<0>(GetParam()).name;
  }
  YuvConversionPath Path() const { return std::get<0>(GetParam()).path; }
  Size PictureSize() const { return std::get<1>(GetParam()); }
};

struct PackedCase {
  PackedYuvOrder order;
  bool bottomUp;
  Fill fill;
};
constexpr PackedCase kPackedCases[] = {
    {PackedYuvOrder::Yuyv, false, Fill::Any},     {PackedYuvOrder::Yuyv, true, Fill::Any},
    {PackedYuvOrder::Uyvy, false, Fill::Any},     {PackedYuvOrder::Uyvy, true, Fill::Any},
    {PackedYuvOrder::Yuyv, false, Fill::Extremes}, {PackedYuvOrder::Uyvy, true, Fill::Extremes},
};

struct BgrCase {
  bool bottomUp;
  Fill fill;
};
constexpr BgrCase kBgrCases[] = {{false, Fill::Any}, {true, Fill::Any}, {false, Fill::Extremes}};

TEST_P(WideYuvConversions, PackedToBgrGivesTheScalarBytes) {
  const auto [width, height] = PictureSize();
  for (const PackedCase& c : kPackedCases) {
    Rows yuv(PackedRowBytes(width), height, 3, 0);
    FillRandom(yuv.bytes, static_cast<unsigned>(width * 31 + height), c.fill);
    Rows wide(3 * static_cast<std::size_t>(width), height, 5, kUntouched);
    Rows scalar = wide;
    const auto stride = static_cast<std::ptrdiff_t>(wide.stride);
    const std::size_t lastRow = wide.stride * static_cast<std::size_t>(height - 1);
    const auto rows = [&](Rows& out) {
      return c.bottomUp ? MutableBgrRows{out.bytes.data() + lastRow, -stride} : MutableBgrRows{out.bytes.data(), stride};
    };
    PackedYuvToBgrOn(Path(), c.order, yuv.bytes.data(), yuv.stride, width, height, rows(wide));
    PackedYuvToBgrScalar(c.order, yuv.bytes.data(), yuv.stride, width, height, rows(scalar));
    EXPECT_EQ(wide.bytes, scalar.bytes) << (c.order == PackedYuvOrder::Yuyv ? "YUYV" : "UYVY")
                                        << (c.bottomUp ? " bottom-up" : " top-down")
                                        << (c.fill == Fill::Extremes ? ", extremes" : "");
    EXPECT_TRUE(wide.PaddingUntouched());
  }
}

TEST_P(WideYuvConversions, BgrToYuyvAndI420GiveTheScalarBytes) {
  const auto [width, height] = PictureSize();
  const std::size_t chromaWidth = static_cast<std::size_t>(width + 1) / 2;
  const int chromaHeight = (height + 1) / 2;
  for (const BgrCase& c : kBgrCases) {
    const bool bottomUp = c.bottomUp;
    const std::string label = std::string(bottomUp ? "bottom-up" : "top-down") +
                              (c.fill == Fill::Extremes ? ", extremes" : "");
    Rows bgr(3 * static_cast<std::size_t>(width), height, 7, 0);
    FillRandom(bgr.bytes, static_cast<unsigned>(width * 17 + height), c.fill);
    const auto stride = static_cast<std::ptrdiff_t>(bgr.stride);
    const BgrRows in = bottomUp ? BgrRows{bgr.bytes.data() + bgr.stride * static_cast<std::size_t>(height - 1), -stride}
                                : BgrRows{bgr.bytes.data(), stride};

    Rows wideYuyv(PackedRowBytes(width), height, 1, kUntouched);
    Rows scalarYuyv = wideYuyv;
    BgrToYuyvOn(Path(), in, width, height, wideYuyv.bytes.data(), wideYuyv.stride);
    BgrToYuyvScalar(in, width, height, scalarYuyv.bytes.data(), scalarYuyv.stride);
    EXPECT_EQ(wideYuyv.bytes, scalarYuyv.bytes) << label;
    EXPECT_TRUE(wideYuyv.PaddingUntouched());

    Rows wideLuma(static_cast<std::size_t>(width), height, 3, kUntouched);
    Rows wideU(chromaWidth, chromaHeight, 2, kUntouched);
    Rows wideV = wideU;
    Rows scalarLuma = wideLuma, scalarU = wideU, scalarV = wideV;
    BgrToI420On(Path(), in, width, height, wideLuma.bytes.data(), wideLuma.stride, wideU.bytes.data(),
                wideV.bytes.data(), wideU.stride);
    BgrToI420Scalar(in, width, height, scalarLuma.bytes.data(), scalarLuma.stride, scalarU.bytes.data(),
                    scalarV.bytes.data(), scalarU.stride);
    EXPECT_EQ(wideLuma.bytes, scalarLuma.bytes) << label;
    EXPECT_EQ(wideU.bytes, scalarU.bytes) << label;
    EXPECT_EQ(wideV.bytes, scalarV.bytes) << label;
    EXPECT_TRUE(wideLuma.PaddingUntouched() && wideU.PaddingUntouched() && wideV.PaddingUntouched());
  }
}

INSTANTIATE_TEST_SUITE_P(PathsAndSizes, WideYuvConversions,
                         ::testing::Combine(::testing::ValuesIn(kWidePaths), ::testing::ValuesIn(kSizes)),
                         PathAndSizeName);

// libswscale's own result, BT.601 limited range, computed as exactly as it can.
void SwscaleReference(AVPixelFormat from, const std::uint8_t* const* planes, const int* strides, AVPixelFormat to,
                      std::uint8_t* const* outPlanes, const int* outStrides, Size size, int filter) {
  SwsContext* context =
      sws_getContext(size.width, size.height, from, size.width, size.height, to,
                     filter | SWS_BITEXACT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP, nullptr,
                     nullptr, nullptr);
  ASSERT_NE(context, nullptr);
  const int* bt601 = sws_getCoefficients(SWS_CS_ITU601);
  sws_setColorspaceDetails(context, bt601, 0, bt601, 0, 0, 1 << 16, 1 << 16);
  EXPECT_EQ(sws_scale(context, planes, strides, 0, size.height, outPlanes, outStrides), size.height);
  sws_freeContext(context);
}

// The largest difference between two byte runs.
int LargestDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  int largest = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) largest = std::max(largest, std::abs(a[i] - b[i]));
  return largest;
}

// These run through the chosen loops: once as the processor allows and once
// with VEXMIRA_SCALAR_CONVERSIONS=1 (a ctest entry of its own).
class YuvConversionsAgainstSwscale : public ::testing::TestWithParam<Size> {};

// libswscale keeps 15 bits of a sample between its steps and rounds at each,
// so a value that lies within a hair of half a level may round the other
// way: the results agree to one level, not to the bit.
constexpr int kRoundingLevels = 1;

TEST_P(YuvConversionsAgainstSwscale, PackedToBgrWithinARoundingStep) {
  const Size size = GetParam();
  for (const PackedYuvOrder order : {PackedYuvOrder::Yuyv, PackedYuvOrder::Uyvy}) {
    // Within the limited range: for samples beyond it libswscale's sums overflow.
    Rows yuv(PackedRowBytes(size.width), size.height, 0, 0);
    FillRandom(yuv.bytes, static_cast<unsigned>(size.width + 7 * size.height), Fill::Legal);
    Rows ours(3 * static_cast<std::size_t>(size.width), size.height, 0, kUntouched);
    PackedYuvToBgr(order, yuv.bytes.data(), yuv.stride, size.width, size.height,
                   {ours.bytes.data(), static_cast<std::ptrdiff_t>(ours.stride)});
    Rows reference = ours;
    const std::uint8_t* in[4] = {yuv.bytes.data(), nullptr, nullptr, nullptr};
    const int inStrides[4] = {static_cast<int>(yuv.stride), 0, 0, 0};
    std::uint8_t* out[4] = {reference.bytes.data(), nullptr, nullptr, nullptr};
    const int outStrides[4] = {static_cast<int>(reference.stride), 0, 0, 0};
    // Point sampling: each pixel takes its pair's chroma, as ours do.
    SwscaleReference(order == PackedYuvOrder::Yuyv ? AV_PIX_FMT_YUYV422 : AV_PIX_FMT_UYVY422, in, inStrides,
                     AV_PIX_FMT_BGR24, out, outStrides, size, SWS_POINT);
    EXPECT_LE(LargestDifference(ours.bytes, reference.bytes), kRoundingLevels)
        << (order == PackedYuvOrder::Yuyv ? "YUYV" : "UYVY");
  }
}

TEST_P(YuvConversionsAgainstSwscale, BgrToYuyvAndI420WithinARoundingStep) {
  const Size size = GetParam();
  Rows bgr(3 * static_cast<std::size_t>(size.width), size.height, 0, 0);
  FillRandom(bgr.bytes, static_cast<unsigned>(size.width * 5 + size.height));
  const BgrRows in{bgr.bytes.data(), static_cast<std::ptrdiff_t>(bgr.stride)};
  const std::uint8_t* inPlanes[4] = {bgr.bytes.data(), nullptr, nullptr, nullptr};
  const int inStrides[4] = {static_cast<int>(bgr.stride), 0, 0, 0};

  Rows yuyv(PackedRowBytes(size.width), size.height, 0, kUntouched);
  BgrToYuyv(in, size.width, size.height, yuyv.bytes.data(), yuyv.stride);
  Rows reference = yuyv;
  std::uint8_t* out[4] = {reference.bytes.data(), nullptr, nullptr, nullptr};
  const int outStrides[4] = {static_cast<int>(reference.stride), 0, 0, 0};
  // Area averaging: the chroma of a pair is that of its pixels' mean, as ours.
  SwscaleReference(AV_PIX_FMT_BGR24, inPlanes, inStrides, AV_PIX_FMT_YUYV422, out, outStrides, size, SWS_AREA);
  EXPECT_LE(LargestDifference(yuyv.bytes, reference.bytes), kRoundingLevels) << "YUYV";

  const std::size_t chromaWidth = static_cast<std::size_t>(size.width + 1) / 2;
  const int chromaHeight = (size.height + 1) / 2;
  Rows luma(static_cast<std::size_t>(size.width), size.height, 0, kUntouched);
  Rows u(chromaWidth, chromaHeight, 0, kUntouched);
  Rows v = u;
  BgrToI420(in, size.width, size.height, luma.bytes.data(), luma.stride, u.bytes.data(), v.bytes.data(), u.stride);
  Rows referenceLuma = luma, referenceU = u, referenceV = v;
  std::uint8_t* planes[4] = {referenceLuma.bytes.data(), referenceU.bytes.data(), referenceV.bytes.data(), nullptr};
  const int planeStrides[4] = {static_cast<int>(luma.stride), static_cast<int>(u.stride), static_cast<int>(u.stride),
                               0};
  SwscaleReference(AV_PIX_FMT_BGR24, inPlanes, inStrides, AV_PIX_FMT_YUV420P, planes, planeStrides, size, SWS_AREA);
  EXPECT_LE(LargestDifference(luma.bytes, referenceLuma.bytes), kRoundingLevels) << "I420 luma";
  // Only the luma: libswscale sites 4:2:0 chroma on the left pixel of each
  // pair (as MPEG-2) and weighs its neighbours, where ours is the plain mean
  // of the 2x2 block; the chroma is checked against the scalar loop above.
}

// Even widths of two pairs or more: at an odd width libswscale spreads the
// row's (width + 1) / 2 chroma samples evenly over its pixels, where a
// camera's last pixel simply takes the chroma of its half pair; a row of a
// single pair it filters as an edge on both sides.
constexpr Size kEvenWidths[] = {{4, 1}, {4, 3}, {16, 17}, {34, 5}, {64, 2}, {66, 7}, {1918, 3}, {1920, 2}};
INSTANTIATE_TEST_SUITE_P(Sizes, YuvConversionsAgainstSwscale, ::testing::ValuesIn(kEvenWidths), SizeName);

}  // namespace
}  // namespace vexmira::devices
