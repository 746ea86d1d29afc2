/*
 * Checks the media type value helpers and the BSTR and VARIANT helpers: video types built from a
 * device format fill their bitmap header consistently and convert back, implausible format blocks
 * are refused, copies own their format block, partial types match only on the fields they name,
 * and strings and variants free what they hold.
 */
#include <gtest/gtest.h>

#include "platform/media/core/media_type_value.h"
#include "platform/media/variant.h"

namespace vexmira::media {
namespace {

TEST(MediaTypeTest, VideoTypesDescribeTheLayoutInTheirBitmapHeader) {
  // YUY2 packs 16 bits per pixel, so a 640x480 frame needs 640 * 480 * 2 = 614400 bytes, and the
  // frame time 333333 is carried into AvgTimePerFrame unchanged.
  const devices::VideoFormat yuy2{devices::PixelFormat::kYuy2, GUID_NULL, 640, 480, false, 333333};
  const MediaType type = VideoTypeOf(yuy2, MEDIATYPE_Video);
  EXPECT_EQ(type.Subtype(), GuidFromFourCC(MakeFourCC('Y', 'U', 'Y', '2')));
  EXPECT_EQ(FormatGuid(type.Subtype()), "{32595559-0000-0010-8000-00AA00389B71}");
  const VIDEOINFOHEADER* info = type.VideoInfo();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->AvgTimePerFrame, 333333);
  EXPECT_EQ(info->bmiHeader.biCompression, MakeFourCC('Y', 'U', 'Y', '2'));
  EXPECT_EQ(info->bmiHeader.biBitCount, 16);
  EXPECT_EQ(info->bmiHeader.biSizeImage, 640u * 480 * 2);

  // A top-down RGB24 format is written with a negative biHeight, and each row is padded to whole
  // 4-byte words: 5 pixels * 3 bytes = 15, rounded up to 16, times 3 rows gives 48.
  const devices::VideoFormat rgb{devices::PixelFormat::kRgb24, GUID_NULL, 5, 3, true, 0};
  const MediaType topDown = VideoTypeOf(rgb, MEDIATYPE_Video);
  EXPECT_EQ(topDown.VideoInfo()->bmiHeader.biHeight, -3);
  EXPECT_EQ(topDown.VideoInfo()->bmiHeader.biSizeImage, 16u * 3);  // 15 bytes per row padded to 16
  // Converting back has to recover the orientation from the sign of biHeight and still report the
  // height as the positive 3.
  const auto back = VideoFormatOf(topDown.Get());
  ASSERT_TRUE(back.has_value());
  EXPECT_TRUE(back->topDown);
  EXPECT_EQ(back->height, 3);
}

TEST(MediaTypeTest, ImplausibleFormatBlocksAreRefused) {
  // A zero width makes the header implausible, so VideoFormatOf gives no value; the 8-byte block
  // below is too short to hold a VIDEOINFOHEADER, so VideoInfo returns null for it.
  MediaType type = Rgb24TypeOf(4, 4, 0);
  type.MutableVideoInfo()->bmiHeader.biWidth = 0;
  EXPECT_FALSE(VideoFormatOf(type.Get()).has_value());
  MediaType shortBlock;
  shortBlock.SetMajor(MEDIATYPE_Video);
  BYTE few[8] = {};
  shortBlock.SetFormat(FORMAT_VideoInfo, few, sizeof(few));
  EXPECT_EQ(shortBlock.VideoInfo(), nullptr);
}

TEST(MediaTypeTest, CopiesOwnTheirFormatBlock) {
  const MediaType original = Rgb24TypeOf(4, 4, 0);
  // The copy gets a format block of its own, so the pointers differ while the types still compare
  // equal; FreeMediaType must leave the pointer null and the size zero, and DeleteMediaType
  // accepts null.
  AM_MEDIA_TYPE* copy = CreateMediaType(&original.Get());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->pbFormat, original.Get().pbFormat);
  EXPECT_TRUE(MediaType(*copy) == original);
  AM_MEDIA_TYPE second{};
  ASSERT_EQ(CopyMediaType(&second, copy), S_OK);
  FreeMediaType(second);
  EXPECT_EQ(second.pbFormat, nullptr);
  EXPECT_EQ(second.cbFormat, 0u);
  DeleteMediaType(copy);
  DeleteMediaType(nullptr);
}

TEST(MediaTypeTest, PartialTypesMatchOnTheirNamedFields) {
  const MediaType rgb = Rgb24TypeOf(4, 4, 0);
  AM_MEDIA_TYPE pattern{};
  pattern.majortype = MEDIATYPE_Video;
  pattern.subtype = MEDIASUBTYPE_RGB24;
  // The pattern leaves format type and block empty, so only major type and subtype are compared,
  // and changing the subtype to RGB32 is enough to stop the match.
  EXPECT_TRUE(rgb.Matches(pattern));
  pattern.subtype = MEDIASUBTYPE_RGB32;
  EXPECT_FALSE(rgb.Matches(pattern));
}

TEST(VariantTest, StringsKnowTheirLengthAndVariantsFreeThem) {
  // SysStringLen counts the 6 characters of "Webcam"; VariantClear frees the string the variant
  // holds and resets its type to VT_EMPTY, so text must not be freed again afterwards.
  BSTR text = SysAllocString(u"Webcam");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(SysStringLen(text), 6u);
  EXPECT_EQ(std::u16string_view(text), u"Webcam");
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_BSTR;
  value.bstrVal = text;
  EXPECT_EQ(VariantClear(&value), S_OK);
  EXPECT_EQ(value.vt, VT_EMPTY);
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  SysFreeString(nullptr);
}

}  // namespace
}  // namespace vexmira::media
