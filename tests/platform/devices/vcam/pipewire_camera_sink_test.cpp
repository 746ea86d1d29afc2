// The PipeWire camera against a private PipeWire daemon: the node and its
// properties, a reader's frames in each offered format, readers coming and
// going while frames flow, and the node going away with the sink or with
// the program.

#include "platform/devices/vcam/pipewire_camera_sink.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "pipewire_test_session.h"
#include "vcam_test_support.h"

namespace {

// Node id that AppearedNode returns when no node named VexmiraBeta showed up within its wait; the
// first test also compares the sink's NodeId against it while the sink has not yet learned its id.
constexpr std::uint32_t kNoNode = 0xffffffffu;

// Builds a BGR24 format from a whole-picture block of three bytes per pixel; a negative height
// marks top-down rows and only its magnitude counts toward the size, so Format(40, -30) gives a
// block of 40 * 30 * 3 = 3600 bytes.
CameraFrameFormat Format(std::int32_t width, std::int32_t height) {
  return *CameraFrameFormatFromBlock(width, height, width * std::abs(height) * 3);
}

class PipeWireCameraSinkTest : public testing::Test {
 protected:
  void SetUp() override {
    // The daemon is a member, so it is already running or has failed when SetUp runs; without one,
    // every test is skipped rather than failed.
    if (!m_daemon.Error().empty()) GTEST_SKIP() << "no private PipeWire daemon: " << m_daemon.Error();
    m_reader = std::make_unique<PipeWireTestReader>();
    ASSERT_TRUE(m_reader->Connected());
    std::string error;
    // The sink connects after the daemon's constructor has pointed this process's PipeWire
    // environment at the private runtime directory, so it reaches that daemon.
    m_sink = PipeWireCameraSink::Connect({}, &error);
    ASSERT_TRUE(m_sink) << error;
  }

  // The sink's node, once it has appeared.
  std::uint32_t AppearedNode() {
    // Waits up to 5 s; the registry id comes from the key that the reader adds to the node's
    // properties, not from a property the sink set.
    auto props = m_reader->WaitForNode("VexmiraBeta", 5);
    if (!props) return kNoNode;
    return static_cast<std::uint32_t>(std::stoul((*props)["vexmira.test.global-id"]));
  }

  PipeWireTestDaemon m_daemon;
  std::unique_ptr<PipeWireTestReader> m_reader;
  std::unique_ptr<PipeWireCameraSink> m_sink;
};

TEST_F(PipeWireCameraSinkTest, TheNodeAppearsAsACameraWithTheFirstFormatAndGoesWithTheSink) {
  // Connecting alone must not publish a node: for 0.3 s the reader sees none before Start gives a
  // format.
  EXPECT_FALSE(m_reader->WaitForNode("VexmiraBeta", 0.3)) << "no node before a picture format";
  ASSERT_EQ(m_sink->Start(Format(64, 48)), S_OK);
  auto props = m_reader->WaitForNode("VexmiraBeta", 5);
  ASSERT_TRUE(props);
  EXPECT_EQ((*props)["node.description"], "VexmiraBeta");
  EXPECT_EQ((*props)["media.class"], "Video/Source");
  EXPECT_EQ((*props)["media.role"], "Camera");
  // The sink learns its id from the daemon, maybe after the registry told the reader.
  for (int wait = 0; wait < 500 && m_sink->NodeId() == kNoNode; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Both ids are compared as decimal strings, because the reader reports its id as one.
  EXPECT_EQ(std::to_string(m_sink->NodeId()), (*props)["vexmira.test.global-id"]);
  // Destroying the sink must remove its node from the daemon's registry, not just stop its frames.
  m_sink.reset();
  EXPECT_TRUE(m_reader->WaitForNodeGone("VexmiraBeta", 5));
}

// One reader format to request, and whether the pushed picture has top-down rows, which selects a
// negative height and the row order of the test picture.
struct FormatCase {
  const char* format;
  bool topDown;
};

// Runs each FormatCase against its own private daemon, sink and reader, set up by the base
// fixture.
class PipeWireFormats : public PipeWireCameraSinkTest, public testing::WithParamInterface<FormatCase> {};

// White over red: Y 235 over Y 81, red's chroma U 90 V 240 (BT.601 limited).
TEST_P(PipeWireFormats, AReaderGetsTheFramesTheRightWayUpInTheFormatItChose) {
  const int width = 40;
  const int height = 30;
  const bool topDown = GetParam().topDown;
  // A top-down case starts the sink with height -30, so the sink must flip nothing; a bottom-up
  // case uses +30 and must be flipped to reach the reader top row first.
  ASSERT_EQ(m_sink->Start(Format(width, topDown ? -height : height)), S_OK);
  const std::uint32_t node = AppearedNode();
  ASSERT_NE(node, kNoNode);
  ASSERT_TRUE(m_reader->Start(node, GetParam().format));
  std::vector<std::uint8_t> frame = TwoToneFrame(width, height, kWhite, kRed, topDown);
  std::optional<ReceivedVideo> video;
  for (int attempt = 0; attempt < 500 && !video; ++attempt) {
    // Frames are pushed again on each try because the reader only receives them once its link is
    // up; each try waits 10 ms for a total of 2 frames, so up to 500 tries give about 5 s.
    m_sink->WriteFrame(frame.data(), frame.size());
    video = m_reader->WaitForFrames(2, 0.01);
  }
  ASSERT_TRUE(video) << "the reader got no frames";
  EXPECT_EQ(video->format, GetParam().format);
  EXPECT_EQ(video->width, width);
  EXPECT_EQ(video->height, height);
  if (video->format == "YUY2") {
    // YUY2 packs two pixels into four bytes, so 40 pixels take 80 bytes a row and 30 rows take
    // 2400 bytes; the bottom row starts at 29 * 80 = 2320.
    ASSERT_EQ(video->stride, width * 2);
    ASSERT_EQ(video->bytes.size(), static_cast<std::size_t>(width * 2 * height));
    const std::uint8_t* top = video->bytes.data();
    const std::uint8_t* bottom = video->bytes.data() + (height - 1) * video->stride;
    // In each YUY2 group the bytes are Y, U, Y, V: the top pixel is white with neutral chroma 128,
    // the bottom row is red with U at byte 1 and V at byte 3.
    EXPECT_EQ(top[0], 235);
    EXPECT_EQ(top[1], 128);
    EXPECT_EQ(bottom[0], 81);
    EXPECT_EQ(bottom[1], 90);
    EXPECT_EQ(bottom[3], 240);
  } else {
    // I420 is a full luma plane followed by quarter-size U and V planes: 1200 + 2 * 20 * 15 = 1800
    // bytes, U starting at 1200 and V at 1500.
    ASSERT_EQ(video->bytes.size(), static_cast<std::size_t>(width * height + 2 * (width / 2) * (height / 2)));
    const std::uint8_t* luma = video->bytes.data();
    const std::uint8_t* u = luma + width * height;
    const std::uint8_t* v = u + (width / 2) * (height / 2);
    EXPECT_EQ(luma[0], 235);
    EXPECT_EQ(luma[(height - 1) * width], 81);
    EXPECT_EQ(u[0], 128);
    // The last chroma row starts at (15 - 1) * 20 = 280 in each 20 by 15 chroma plane, and covers
    // the red bottom rows.
    EXPECT_EQ(u[(height / 2 - 1) * (width / 2)], 90);
    EXPECT_EQ(v[(height / 2 - 1) * (width / 2)], 240);
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, PipeWireFormats,
                         testing::Values(FormatCase{"YUY2", false}, FormatCase{"I420", false},
                                         FormatCase{"YUY2", true}),
                         [](const testing::TestParamInfo<FormatCase>& c) {
                           // Test names such as YUY2BottomUp are built from the format and the row
                           // order.
                           return std::string(c.param.format) + (c.param.topDown ? "TopDown" : "BottomUp");
                         });

// A thread writes every 5 ms while three readers, alternating YUY2 and I420, each join, take 5
// frames and leave; after each leave, 20 more writes must complete within 10 s, or WriteFrame is
// taken to be stuck on the departed reader.
TEST_F(PipeWireCameraSinkTest, ReadersComeAndGoWhileFramesFlowWithoutHoldingTheCamera) {
  ASSERT_EQ(m_sink->Start(Format(320, 240)), S_OK);
  const std::uint32_t node = AppearedNode();
  ASSERT_NE(node, kNoNode);
  std::vector<std::uint8_t> frame = TwoToneFrame(320, 240, kBlack, kWhite);
  std::atomic<bool> stop{false};
  std::atomic<std::uint64_t> sent{0};
  std::thread streaming([&] {
    while (!stop) {
      m_sink->WriteFrame(frame.data(), frame.size());
      ++sent;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  for (int round = 0; round < 3; ++round) {
    auto reader = std::make_unique<PipeWireTestReader>();
    ASSERT_TRUE(reader->Start(node, round % 2 == 0 ? "YUY2" : "I420"));
    auto video = reader->WaitForFrames(5, 10);
    ASSERT_TRUE(video) << "reader " << round << " got no frames";
    // Limited-range black has luma 16; the first byte is luma in both YUY2 and I420.
    EXPECT_EQ(video->bytes[0], 16) << "black at the top";
    reader.reset();  // leaves while frames keep coming
    // Counts writes from the moment the reader is gone, so only progress made afterward counts.
    const std::uint64_t before = sent.load();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (sent.load() < before + 20 && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GE(sent.load(), before + 20) << "the streaming thread stalled after reader " << round << " left";
  }
  stop = true;
  streaming.join();
  // At least one of the frames written while readers were attached has been queued by the sink.
  EXPECT_GT(m_sink->FramesQueued(), 0u);
}

TEST_F(PipeWireCameraSinkTest, TheNodeGoesWhenTheProgramEnds) {
  // The fixture's sink is destroyed first, so any VexmiraBeta node seen afterward belongs to the
  // child program.
  m_sink.reset();
  // The child runs the holder program, which makes the node itself; if the exec fails, the child
  // exits with status 127.
  const pid_t child = ::fork();
  if (child == 0) {
    ::execl(VEXMIRA_PIPEWIRE_HOLDER, VEXMIRA_PIPEWIRE_HOLDER, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ASSERT_GT(child, 0);
  // The child is signalled and reaped before any assertion, so a failed wait does not leave it
  // running.
  const bool appeared = m_reader->WaitForNode("VexmiraBeta", 10).has_value();
  ::kill(child, SIGTERM);
  ::waitpid(child, nullptr, 0);
  ASSERT_TRUE(appeared);
  // The node must vanish once the program that held it has ended on SIGTERM.
  EXPECT_TRUE(m_reader->WaitForNodeGone("VexmiraBeta", 5));
}

}  // namespace
