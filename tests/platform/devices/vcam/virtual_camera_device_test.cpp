/*
 * Drives VirtualCameraDevice through KsSynchronousDeviceControl, as a client would, with a
 * LoggingSink recording what reaches the sink. Property 3 of PROPSETID_VIDCAP_VIDEOPROCAMP carries
 * a format block of three int32 values (width, height, length), and property 6 carries a frame. A
 * frame is taken only after a format that both the device and the sink's Configure accepted. Also
 * checks how CameraFrameFormatFromBlock derives the row length.
 */
#include "platform/devices/vcam/virtual_camera_device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/ks/ks_device_control.h"
#include "platform/ks/ks_property.h"

namespace {

// Owned by the fixture and shared with the sink by reference, so tests can see each Configure and
// Write. configureResult is what Configure returns.
struct SinkLog {
  std::vector<CameraFrameFormat> formats;
  std::vector<std::vector<std::uint8_t>> frames;
  HRESULT configureResult = S_OK;
};

class LoggingSink final : public FrameSink {
 public:
  explicit LoggingSink(SinkLog& log) : m_log(log) {}
  HRESULT Configure(const CameraFrameFormat& format) override {
    m_log.formats.push_back(format);
    return m_log.configureResult;
  }
  HRESULT Write(ReceivedFrame& frame) override {
    // Copies the bytes out, since the tests inspect them after the call has returned.
    m_log.frames.emplace_back(frame.Bytes(), frame.Bytes() + frame.Size());
    return S_OK;
  }

 private:
  SinkLog& m_log;
};

class VirtualCameraDeviceTest : public testing::Test {
 protected:
  // Each request is a set on PROPSETID_VIDCAP_VIDEOPROCAMP through IOCTL_KS_PROPERTY, unless a
  // test overrides one field to see it refused.
  HRESULT Send(ULONG id, void* data, ULONG length, ULONG flags = KSPROPERTY_TYPE_SET,
               const GUID& set = PROPSETID_VIDCAP_VIDEOPROCAMP, ULONG ioControl = IOCTL_KS_PROPERTY) {
    KSPROPERTY property{set, id, flags};
    return KsSynchronousDeviceControl(&m_device, ioControl, &property, sizeof(property), data, length, nullptr);
  }
  HRESULT SendFormat(std::int32_t width, std::int32_t height, std::int32_t length) {
    std::int32_t block[3] = {width, height, length};
    return Send(3, block, sizeof(block));
  }
  HRESULT SendFrame(std::vector<std::uint8_t>& frame) {
    return Send(6, frame.data(), static_cast<ULONG>(frame.size()));
  }

  SinkLog m_log;
  // Declared after m_log, so the log exists before the sink that refers to it is made, and
  // outlives the device when the fixture is destroyed.
  VirtualCameraDevice m_device{std::make_unique<LoggingSink>(m_log)};
};

TEST_F(VirtualCameraDeviceTest, TakesTheFormatThenFrames) {
  std::vector<std::uint8_t> frame(4 * 3 * 3, 7);
  // A frame sent before any format is E_UNEXPECTED and never reaches the sink.
  EXPECT_EQ(SendFrame(frame), E_UNEXPECTED);
  EXPECT_TRUE(m_log.frames.empty());

  // Height -3 with length 36 = 4 × 3 × 3: the sink gets height 3 with bottomUp false, and -3 is
  // kept as the announced height.
  ASSERT_EQ(SendFormat(4, -3, 36), S_OK);
  ASSERT_EQ(m_log.formats.size(), 1u);
  EXPECT_EQ(m_log.formats[0].width, 4);
  EXPECT_EQ(m_log.formats[0].height, 3);
  EXPECT_FALSE(m_log.formats[0].bottomUp);
  EXPECT_EQ(m_log.formats[0].announcedHeight, -3);

  EXPECT_EQ(SendFrame(frame), S_OK);
  frame[0] = 8;
  EXPECT_EQ(SendFrame(frame), S_OK);
  ASSERT_EQ(m_log.frames.size(), 2u);
  EXPECT_EQ(m_log.frames[1], frame);
}

TEST_F(VirtualCameraDeviceTest, RefusesFramesShorterThanTheFormat) {
  ASSERT_EQ(SendFormat(4, 3, 36), S_OK);
  std::vector<std::uint8_t> shortFrame(35, 1);
  // 35 bytes is one short of the 36 the format needs.
  EXPECT_EQ(SendFrame(shortFrame), E_INVALIDARG);
  EXPECT_TRUE(m_log.frames.empty());
}

TEST_F(VirtualCameraDeviceTest, RefusesRequestsOutsideItsTwoProperties) {
  std::int32_t block[3] = {2, 2, 12};
  // Gets, another property set, another control code and other property ids are all E_NOTIMPL. A
  // data buffer under 12 bytes is E_INVALIDARG, and a null one is E_POINTER.
  EXPECT_EQ(Send(3, block, sizeof(block), KSPROPERTY_TYPE_GET), E_NOTIMPL);
  EXPECT_EQ(Send(3, block, sizeof(block), KSPROPERTY_TYPE_SET, GUID_NULL), E_NOTIMPL);
  EXPECT_EQ(Send(3, block, sizeof(block), KSPROPERTY_TYPE_SET, PROPSETID_VIDCAP_VIDEOPROCAMP, 0x2F0007), E_NOTIMPL);
  EXPECT_EQ(Send(4, block, sizeof(block)), E_NOTIMPL);
  EXPECT_EQ(Send(3, block, 8), E_INVALIDARG);
  EXPECT_EQ(Send(3, nullptr, 12), E_POINTER);
  KSPROPERTY property{PROPSETID_VIDCAP_VIDEOPROCAMP, 3, KSPROPERTY_TYPE_SET};
  // A 16-byte property buffer, shorter than a KSPROPERTY, is refused as well. None of these
  // requests reached the sink's Configure.
  EXPECT_EQ(KsSynchronousDeviceControl(&m_device, IOCTL_KS_PROPERTY, &property, 16, block, 12, nullptr), E_INVALIDARG);
  EXPECT_TRUE(m_log.formats.empty());
}

struct BadBlock {
  std::int32_t width, height, length;
};

class BadFormatBlocks : public VirtualCameraDeviceTest, public testing::WithParamInterface<BadBlock> {};

// A refused block also drops the format accepted before it. Even a 64 KiB frame, larger than any
// of these formats needs, then gets E_UNEXPECTED, and the sink was configured only once.
TEST_P(BadFormatBlocks, AreRefusedAndStopFrames) {
  ASSERT_EQ(SendFormat(2, 2, 12), S_OK);
  EXPECT_EQ(SendFormat(GetParam().width, GetParam().height, GetParam().length), E_INVALIDARG);
  std::vector<std::uint8_t> frame(1 << 16, 0);
  EXPECT_EQ(SendFrame(frame), E_UNEXPECTED);
  EXPECT_EQ(m_log.formats.size(), 1u);
}

// Zero or negative width, zero height, lengths below 4 × 4 × 3 = 48, and a width or height
// magnitude of 16385.
INSTANTIATE_TEST_SUITE_P(Blocks, BadFormatBlocks,
                         testing::Values(BadBlock{0, 10, 100}, BadBlock{10, 0, 100}, BadBlock{-4, 4, 48},
                                         BadBlock{4, 4, 47}, BadBlock{4, 4, 0}, BadBlock{16385, 1, 1 << 20},
                                         BadBlock{1, -16385, 1 << 20}));

TEST_F(VirtualCameraDeviceTest, ASinkThatRefusesTheFormatGetsNoFrames) {
  m_log.configureResult = E_FAIL;
  // The sink's error is returned for the format call, and the device then takes no frames.
  EXPECT_EQ(SendFormat(2, 2, 12), E_FAIL);
  std::vector<std::uint8_t> frame(12, 0);
  EXPECT_EQ(SendFrame(frame), E_UNEXPECTED);
  EXPECT_TRUE(m_log.frames.empty());
}

TEST(CameraFrameFormat, RowsArePaddedOnlyWhenTheLengthCoversPaddedRows) {
  // 5 pixels: 15 bytes packed, 16 padded.
  const auto packed = CameraFrameFormatFromBlock(5, 2, 30);
  ASSERT_TRUE(packed);
  EXPECT_EQ(packed->rowBytes, 15u);
  // 32 bytes covers two rows padded to 16, so rows are 16 bytes long. FrameBytes is 16 + 15 = 31
  // because the last row needs no padding.
  const auto padded = CameraFrameFormatFromBlock(5, 2, 32);
  ASSERT_TRUE(padded);
  EXPECT_EQ(padded->rowBytes, 16u);
  EXPECT_EQ(padded->FrameBytes(), 31u);
  // 29 bytes is too short even for packed rows, which need 30.
  EXPECT_FALSE(CameraFrameFormatFromBlock(5, 2, 29));
}

// With no sink, both properties still succeed. 24 is the size of a KSPROPERTY: a GUID and two
// ULONGs.
TEST(VirtualCameraDeviceWithoutSink, TakesEverythingAndKeepsNothing) {
  VirtualCameraDevice device(nullptr);
  std::int32_t block[3] = {1, 1, 3};
  KSPROPERTY format{PROPSETID_VIDCAP_VIDEOPROCAMP, 3, KSPROPERTY_TYPE_SET};
  KSPROPERTY frame{PROPSETID_VIDCAP_VIDEOPROCAMP, 6, KSPROPERTY_TYPE_SET};
  std::uint8_t pixel[3] = {1, 2, 3};
  EXPECT_EQ(KsSynchronousDeviceControl(&device, IOCTL_KS_PROPERTY, &format, 24, block, 12, nullptr), S_OK);
  EXPECT_EQ(KsSynchronousDeviceControl(&device, IOCTL_KS_PROPERTY, &frame, 24, pixel, 3, nullptr), S_OK);
}

}  // namespace
