/*
 * Exercises V4l2LoopbackSink against FakeNodes, a map from device paths to FakeNodeState objects
 * owned by the test, so the sink's opens, format requests and writes can be checked afterwards.
 * The sink either searches the nodes for its card label or is given a path. Start or Configure
 * picks and sets up the device. WriteFrame then converts each BGR frame to YUYV, in the size and
 * row length the fake driver kept.
 */
#include "platform/devices/vcam/v4l2_loopback_sink.h"

#include <gtest/gtest.h>

#include "fake_v4l2_nodes.h"
#include "vcam_test_support.h"

namespace {

CameraFrameFormat Format(std::int32_t width, std::int32_t height) {
  return *CameraFrameFormatFromBlock(width, height, width * std::abs(height) * 3);
}

// YUYV keeps two bytes per pixel, with Y at the even offset. rowBytes is passed separately because
// the driver may keep rows longer than width × 2.
int YAt(const std::vector<std::uint8_t>& image, std::size_t rowBytes, int x, int y) {
  return image[static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x) * 2];
}

class V4l2LoopbackSinkTest : public testing::Test {
 protected:
  V4l2LoopbackSinkTest() {
    m_capture.card = "VexmiraBeta";
    m_capture.caps = V4L2_CAP_VIDEO_CAPTURE;  // a camera that happens to share the label
    m_other.card = "Dummy video device";
    m_loopback.card = "VexmiraBeta";
  }

  // An empty path with a label makes the sink search all three nodes. video0 carries the label but
  // only captures and video1 has another label, so only video5 should be chosen.
  std::unique_ptr<V4l2LoopbackSink> SinkFindingByLabel() {
    return std::make_unique<V4l2LoopbackSink>(
        std::make_unique<FakeNodes>(std::map<std::string, FakeNodeState*>{
            {"/dev/video0", &m_capture}, {"/dev/video1", &m_other}, {"/dev/video5", &m_loopback}}),
        "", "VexmiraBeta");
  }

  FakeNodeState m_capture;
  FakeNodeState m_other;
  FakeNodeState m_loopback;
};

TEST_F(V4l2LoopbackSinkTest, FindsTheOutputDeviceByItsLabelAndAsksForYuyv) {
  auto sink = SinkFindingByLabel();
  ASSERT_EQ(sink->Start(Format(64, 48)), S_OK);
  EXPECT_EQ(sink->NodePath(), "/dev/video5");
  ASSERT_EQ(m_loopback.requested.size(), 1u);
  EXPECT_EQ(m_loopback.requested[0].width, 64u);
  EXPECT_EQ(m_loopback.requested[0].height, 48u);
  // 64x48 is asked for in YUYV with the SMPTE 170M colorspace, and the other two nodes get no
  // format request at all.
  EXPECT_EQ(m_loopback.requested[0].pixelformat, static_cast<std::uint32_t>(V4L2_PIX_FMT_YUYV));
  EXPECT_EQ(m_loopback.requested[0].colorspace, static_cast<std::uint32_t>(V4L2_COLORSPACE_SMPTE170M));
  EXPECT_TRUE(m_capture.requested.empty());
  EXPECT_TRUE(m_other.requested.empty());
}

TEST_F(V4l2LoopbackSinkTest, WritesFramesTheRightWayUpInTheFormatTheDriverKept) {
  m_loopback.rowAlignment = 64;  // 40 pixels: 80 bytes of YUYV, kept as 128
  auto sink = SinkFindingByLabel();
  ASSERT_EQ(sink->Start(Format(40, 20)), S_OK);
  EXPECT_EQ(sink->OutputPicture().rowBytes, 128u);

  std::vector<std::uint8_t> bottomUp = TwoToneFrame(40, 20, kWhite, kBlack);
  ASSERT_EQ(sink->WriteFrame(bottomUp.data(), bottomUp.size()), S_OK);
  ASSERT_EQ(sink->Start(Format(40, -20)), S_OK);
  std::vector<std::uint8_t> topDown = TwoToneFrame(40, 20, kWhite, kBlack, true);
  ASSERT_EQ(sink->WriteFrame(topDown.data(), topDown.size()), S_OK);

  ASSERT_EQ(m_loopback.writes.size(), 2u);
  for (const auto& image : m_loopback.writes) {
    // 128 bytes × 20 rows: each write uses the kept row length, padding included.
    ASSERT_EQ(image.size(), 128u * 20);
    // Picture row 1 is in the white top half and row 18 in the black bottom half, whichever row
    // order the input had. Offsets 1 and 3 of a row hold the first pair's U and V, which are grey
    // for white.
    EXPECT_NEAR(YAt(image, 128, 7, 1), 235, 2);
    EXPECT_NEAR(YAt(image, 128, 7, 18), 16, 2);
    EXPECT_NEAR(image[1 * 128 + 1], 128, 2);  // U of the first pair
    EXPECT_NEAR(image[1 * 128 + 3], 128, 2);  // V
  }
}

TEST_F(V4l2LoopbackSinkTest, ScalesIntoTheSizeABusyDriverKeeps) {
  auto sink = SinkFindingByLabel();
  ASSERT_EQ(sink->Start(Format(32, 16)), S_OK);
  m_loopback.busy = true;  // a reader still streams 32x16
  ASSERT_EQ(sink->Start(Format(64, 32)), S_OK);
  std::vector<std::uint8_t> frame = TwoToneFrame(64, 32, kBlack, kWhite);
  ASSERT_EQ(sink->WriteFrame(frame.data(), frame.size()), S_OK);
  ASSERT_EQ(m_loopback.writes.size(), 1u);
  // The 64x32 frame is written at the 32x16 the driver kept: 32 pixels × 2 = 64 bytes a row over
  // 16 rows, 1024 bytes. After scaling, the top stays black (Y 16) and the bottom white (Y 235).
  ASSERT_EQ(m_loopback.writes[0].size(), 64u * 16);
  EXPECT_NEAR(YAt(m_loopback.writes[0], 64, 10, 2), 16, 2);
  EXPECT_NEAR(YAt(m_loopback.writes[0], 64, 10, 13), 235, 2);
}

// Start still succeeds when no node carries the label, and frames are dropped with S_FALSE until a
// later Start finds one.
TEST_F(V4l2LoopbackSinkTest, DropsFramesUntilALabelledDeviceAppears) {
  FakeNodeState late;
  late.card = "VexmiraBeta";
  std::map<std::string, FakeNodeState*> nodes{{"/dev/video0", &m_other}};
  auto fakes = std::make_unique<FakeNodes>(nodes);
  // The sink owns the FakeNodes; the raw pointer kept here lets the test change afterwards which
  // nodes exist.
  FakeNodes* fakeNodes = fakes.get();
  V4l2LoopbackSink sink(std::move(fakes), "", "VexmiraBeta");

  std::vector<std::uint8_t> frame = TwoToneFrame(8, 8, kWhite, kWhite);
  ASSERT_EQ(sink.Start(Format(8, 8)), S_OK);
  EXPECT_EQ(sink.WriteFrame(frame.data(), frame.size()), S_FALSE);
  EXPECT_EQ(sink.NodePath(), "");

  *fakeNodes = FakeNodes({{"/dev/video0", &m_other}, {"/dev/video9", &late}});
  // The next Start searches again and now finds /dev/video9.
  ASSERT_EQ(sink.Start(Format(8, 8)), S_OK);
  EXPECT_EQ(sink.WriteFrame(frame.data(), frame.size()), S_OK);
  EXPECT_EQ(late.writes.size(), 1u);
}

TEST_F(V4l2LoopbackSinkTest, LooksForTheDeviceAgainAfterItFails) {
  auto sink = SinkFindingByLabel();
  std::vector<std::uint8_t> frame = TwoToneFrame(8, 8, kWhite, kWhite);
  ASSERT_EQ(sink->Start(Format(8, 8)), S_OK);
  m_loopback.writeError = ENODEV;
  EXPECT_TRUE(FAILED(sink->WriteFrame(frame.data(), frame.size())));
  // After a failed write the sink drops the device, so the next write is S_FALSE rather than
  // another failure.
  EXPECT_EQ(sink->WriteFrame(frame.data(), frame.size()), S_FALSE);
  m_loopback.writeError = 0;
  ASSERT_EQ(sink->Start(Format(8, 8)), S_OK);
  // The second Start opens the node again, making two opens in all.
  EXPECT_EQ(m_loopback.opens, 2);
  EXPECT_EQ(sink->WriteFrame(frame.data(), frame.size()), S_OK);
}

// With an explicit path the sink uses only that node. A missing node is an error, a capture-only
// node is refused with E_INVALIDARG, and a node with another card label is taken.
TEST_F(V4l2LoopbackSinkTest, ADeviceGivenByPathMustExistAndTakeOutput) {
  auto nodes = [&] {
    return std::make_unique<FakeNodes>(
        std::map<std::string, FakeNodeState*>{{"/dev/video0", &m_capture}, {"/dev/video1", &m_other}});
  };
  V4l2LoopbackSink missing(nodes(), "/dev/video7", "VexmiraBeta");
  EXPECT_TRUE(FAILED(missing.Configure(Format(8, 8))));
  V4l2LoopbackSink capture(nodes(), "/dev/video0", "VexmiraBeta");
  EXPECT_EQ(capture.Configure(Format(8, 8)), E_INVALIDARG);
  // Given by path, the label does not matter.
  V4l2LoopbackSink other(nodes(), "/dev/video1", "VexmiraBeta");
  EXPECT_EQ(other.Configure(Format(8, 8)), S_OK);
}

}  // namespace
