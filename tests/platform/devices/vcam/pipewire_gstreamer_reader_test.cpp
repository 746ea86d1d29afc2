// The PipeWire camera read the way its users read it: a desktop session
// (its own session bus, pipewire and wireplumber) links GStreamer's
// pipewiresrc, started as a separate program, to the camera by name. The
// frames it writes out are the pushed pictures in YUY2, readers leave and
// join, and the node goes with the program that held it.

#include <gtest/gtest.h>
#include <pipewire/pipewire.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "pipewire_test_session.h"
#include "platform/devices/vcam/bgr_to_yuv.h"
#include "platform/devices/vcam/pipewire_camera_sink.h"
#include "vcam_test_support.h"

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 72;
constexpr int kPictures = 6;

// Bottom-up BGR24 pictures that differ in every pixel from one to the next,
// with colour that changes along both axes (so chroma, order of rows and
// columns all show).
std::vector<std::uint8_t> MovingPicture(int index) {
  std::vector<std::uint8_t> frame(static_cast<std::size_t>(kWidth * kHeight * 3));
  for (int row = 0; row < kHeight; ++row) {
    for (int x = 0; x < kWidth; ++x) {
      std::uint8_t* pixel = &frame[static_cast<std::size_t>((row * kWidth + x) * 3)];
      pixel[0] = static_cast<std::uint8_t>(x * 2 + index * 37);
      pixel[1] = static_cast<std::uint8_t>(row * 3 + index * 11);
      pixel[2] = static_cast<std::uint8_t>((x + row) * 5 / 2 + index * 53);
    }
  }
  return frame;
}

// Pushes the pictures in turn, 30 a second, on a thread of its own (the
// camera's streaming thread) until destroyed.
class Streamer {
 public:
  Streamer(PipeWireCameraSink& sink, const std::vector<std::vector<std::uint8_t>>& pictures)
      : m_thread([this, &sink, &pictures] {
          auto next = std::chrono::steady_clock::now();
          for (std::size_t i = 0; !m_stop; ++i) {
            const auto& picture = pictures[i % pictures.size()];
            const HRESULT result = sink.WriteFrame(picture.data(), picture.size());
            if (result == S_OK) ++m_taken; else if (result == S_FALSE) ++m_idle;
            next += std::chrono::microseconds(33333);
            std::this_thread::sleep_until(next);
          }
        }) {}
  ~Streamer() {
    m_stop = true;
    m_thread.join();
  }
  Streamer(const Streamer&) = delete;
  Streamer& operator=(const Streamer&) = delete;

  // Frames a reader took, and frames that came while none did.
  std::uint64_t Taken() const { return m_taken; }
  std::uint64_t Idle() const { return m_idle; }

 private:
  std::atomic<bool> m_stop{false};
  std::atomic<std::uint64_t> m_taken{0};
  std::atomic<std::uint64_t> m_idle{0};
  std::thread m_thread;
};

// Waits up to `seconds` for `condition`.
template <typename Condition>
bool WaitUntil(double seconds, Condition condition) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

std::string LogText(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadWholeFile(path);
  return std::string(bytes.begin(), bytes.end());
}

std::uintmax_t FileSize(const std::string& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  return error ? 0 : size;
}

std::string ExitText(const std::optional<int>& status) {
  if (!status) return "still running";
  if (WIFEXITED(*status)) return "exit status " + std::to_string(WEXITSTATUS(*status));
  if (WIFSIGNALED(*status)) return "killed by signal " + std::to_string(WTERMSIG(*status));
  return "ended";
}

class PipeWireGStreamerReaderTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!m_session.Error().empty()) {
      GTEST_SKIP() << "no private desktop session (dbus-daemon, pipewire, wireplumber): " << m_session.Error();
    }
    m_watcher = std::make_unique<PipeWireTestReader>();
    ASSERT_TRUE(m_watcher->Connected());
  }

  // gst-launch-1.0 reading the camera by name as YUY2 into `file`; all of
  // it unless `buffers` is given.
  std::unique_ptr<TestProcess> StartGStreamer(const std::string& file, int buffers = -1) {
    std::vector<std::string> argv{"gst-launch-1.0", "-q", "pipewiresrc", "target-object=VexmiraBeta"};
    if (buffers > 0) argv.push_back("num-buffers=" + std::to_string(buffers));
    argv.insert(argv.end(), {"!", "video/x-raw,format=YUY2", "!", "filesink", "buffer-mode=unbuffered",
                             "location=" + file});
    return std::make_unique<TestProcess>(argv, m_session.Environment(), file + ".log");
  }

  PipeWireTestDaemon m_session{PipeWireTestDaemon::Session::Desktop};
  std::unique_ptr<PipeWireTestReader> m_watcher;
};

TEST_F(PipeWireGStreamerReaderTest, ReadersOneAfterAnotherGetThePushedPicturesAsYuy2) {
  const CameraFrameFormat format = *CameraFrameFormatFromBlock(kWidth, kHeight, kWidth * kHeight * 3);
  const YuvPicture yuy2 = TightYuvPicture(YuvLayout::Yuyv, kWidth, kHeight);
  std::vector<std::vector<std::uint8_t>> pictures;
  std::vector<std::vector<std::uint8_t>> expected;
  BgrToYuv converter;
  for (int i = 0; i < kPictures; ++i) {
    pictures.push_back(MovingPicture(i));
    expected.emplace_back(yuy2.Bytes());
    ASSERT_TRUE(converter.Convert(format, pictures.back().data(), yuy2, expected.back().data()));
  }

  std::string error;
  auto sink = PipeWireCameraSink::Connect({}, &error);
  ASSERT_TRUE(sink) << error;
  ASSERT_EQ(sink->Start(format), S_OK);
  ASSERT_TRUE(m_watcher->WaitForNode("VexmiraBeta", 5));
  Streamer streamer(*sink, pictures);

  constexpr int kBuffers = 8;
  for (const char* reader : {"first", "second"}) {
    SCOPED_TRACE(std::string(reader) + " reader");
    const std::string file = m_session.ScratchFile(std::string(reader) + ".yuy2");
    auto gst = StartGStreamer(file, kBuffers);
    ASSERT_EQ(gst->Error(), "");
    const auto status = gst->WaitForExit(60);
    ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
        << "gst-launch-1.0: " << ExitText(status) << "\n" << LogText(file + ".log");
    const std::vector<std::uint8_t> got = ReadWholeFile(file);
    ASSERT_EQ(got.size(), kBuffers * yuy2.Bytes()) << "not " << kBuffers << " whole " << kWidth << "x" << kHeight
                                                   << " YUY2 frames";
    std::set<int> seen;
    for (int frame = 0; frame < kBuffers; ++frame) {
      const auto* begin = got.data() + frame * yuy2.Bytes();
      int match = -1;
      for (int i = 0; i < kPictures && match < 0; ++i) {
        if (std::equal(begin, begin + yuy2.Bytes(), expected[static_cast<std::size_t>(i)].begin())) match = i;
      }
      EXPECT_GE(match, 0) << "frame " << frame << " is none of the pushed pictures";
      seen.insert(match);
    }
    EXPECT_GE(seen.size(), 2u) << "the reader saw one picture only: frames did not flow";
    // Gone with its reader: the camera converts nothing while no one reads.
    const std::uint64_t idleBefore = streamer.Idle();
    EXPECT_TRUE(WaitUntil(5, [&] { return streamer.Idle() > idleBefore + 3; }))
        << "the sink still takes frames after the reader left";
  }
  EXPECT_TRUE(m_watcher->WaitForNode("VexmiraBeta", 0)) << "the node outlives its readers";
}

TEST_F(PipeWireGStreamerReaderTest, KillingTheProgramTakesItsNodeAwayFromAnAttachedReader) {
  const std::string file = m_session.ScratchFile("reader.yuy2");
  TestProcess holder({VEXMIRA_PIPEWIRE_HOLDER, std::to_string(kWidth), std::to_string(kHeight)},
                     m_session.Environment(), m_session.ScratchFile("holder.log"));
  ASSERT_EQ(holder.Error(), "");
  ASSERT_TRUE(m_watcher->WaitForNode("VexmiraBeta", 10))
      << LogText(m_session.ScratchFile("holder.log"));
  auto gst = StartGStreamer(file);
  ASSERT_EQ(gst->Error(), "");
  const std::uintmax_t twoFrames = 2u * kWidth * kHeight * 2;
  const bool reading = WaitUntil(60, [&] { return !gst->WaitForExit(0) && FileSize(file) >= twoFrames; });
  ASSERT_TRUE(reading) << "gst-launch-1.0: " << ExitText(gst->WaitForExit(0)) << "\n"
                       << LogText(file + ".log");
  holder.Signal(SIGKILL);
  const auto status = holder.WaitForExit(5);
  ASSERT_TRUE(status && WIFSIGNALED(*status)) << ExitText(status);
  EXPECT_TRUE(m_watcher->WaitForNodeGone("VexmiraBeta", 5));
}

}  // namespace
