// Media files played through a graph the way file playback builds it: the
// grabber restricted to RGB24 already in the graph, then RenderFile.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "media_fixture.h"
#include "platform/base/text.h"
#include "platform/devices/media_file/media_clips.h"
#include "platform/devices/media_file/media_fixtures.h"
#include "platform/media/filters/audio_renderer.h"
#include "platform/media/filters/file_source_filter.h"
#include "support/temp_dir.h"

namespace vexmira::media::testing {
namespace {

using namespace std::chrono_literals;
using devices::testing::ClipRecipe;
using devices::testing::kClipFps;
using devices::testing::kClipHeight;
using devices::testing::kClipWidth;
using devices::testing::MeanDifference;
using devices::testing::TopDown;
using Pictures = std::vector<std::vector<std::uint8_t>>;

// Positions for IMediaSeeking are counted in 100 ns units, so kSecond × 2 / 5 is 0.4 s.
constexpr LONGLONG kSecond = devices::kHundredNsPerSecond;
// The largest mean difference allowed between a decoded lossy picture and its reference.
constexpr double kLossyTolerance = 3.0;

// Every buffer the grabber hands over, with the moment it came.
class FrameLog final : public RefCounted<ISampleGrabberCB> {
 public:
  // One delivered buffer: when it arrived on the steady clock, and a copy of its bytes.
  struct Frame {
    std::chrono::steady_clock::time_point at;
    std::vector<std::uint8_t> bytes;
  };

  HRESULT QueryInterface(REFIID iid, void** object) override {
    return QueryInterfaceOf<ISampleGrabberCB, IUnknown>(this, iid, object);
  }
  // Records nothing; the grabber is given callback type 1 below, which calls BufferCB instead.
  HRESULT SampleCB(double, IMediaSample*) override { return S_OK; }
  // Streaming thread.
  HRESULT BufferCB(double, BYTE* buffer, LONG length) override {
    {
      std::lock_guard lock(m_mutex);
      // The bytes are copied under the lock so the test thread can read them later.
      m_frames.push_back(Frame{std::chrono::steady_clock::now(), std::vector<std::uint8_t>(buffer, buffer + length)});
    }
    // Waiters are woken after the lock is released, and the predicate in WaitFor rechecks the
    // count.
    m_arrived.notify_all();
    return S_OK;
  }

  bool WaitFor(std::size_t count, std::chrono::milliseconds timeout = 5s) {
    std::unique_lock lock(m_mutex);
    // Returns false when fewer than count frames have arrived by the timeout; the count includes
    // frames from earlier renders in the same test.
    return m_arrived.wait_for(lock, timeout, [&] { return m_frames.size() >= count; });
  }
  std::size_t Count() const {
    std::lock_guard lock(m_mutex);
    return m_frames.size();
  }
  std::vector<Frame> Frames() const {
    std::lock_guard lock(m_mutex);
    // Returns a copy, so the caller can look at it while the streaming thread keeps appending.
    return m_frames;
  }
  std::vector<std::uint8_t> Picture(std::size_t index, int width, int height) const {
    std::lock_guard lock(m_mutex);
    // at() throws for an index past the frames received; the stored bytes go through TopDown at
    // the given size so they can be compared with reference pictures.
    return TopDown(m_frames.at(index).bytes.data(), width, height);
  }

 private:
  mutable std::mutex m_mutex;
  std::condition_variable m_arrived;
  std::vector<Frame> m_frames;
};

// What the audio renderer sends to its output.
struct SoundSink {
  std::mutex mutex;
  WAVEFORMATEX format{};
  // The total of PCM bytes written and the format of the last output made, both guarded by mutex.
  std::size_t bytes = 0;

  std::size_t Bytes() {
    std::lock_guard lock(mutex);
    return bytes;
  }
};

class CapturingOutput final : public AudioOutput {
 public:
  explicit CapturingOutput(std::shared_ptr<SoundSink> sink) : m_sink(std::move(sink)) {}
  // Only counts the bytes; the samples themselves are dropped.
  void Write(std::span<const BYTE> pcm) override {
    std::lock_guard lock(m_sink->mutex);
    m_sink->bytes += pcm.size();
  }

 private:
  std::shared_ptr<SoundSink> m_sink;
};

// The clip with H.264 when ffmpeg can make it, else MPEG-4 part 2.
ClipRecipe Mp4Clip() {
  // H.264 needs both encoders; the fallback still needs aac, which Clip checks through the recipe.
  if (devices::testing::HasEncoder("libx264") && devices::testing::HasEncoder("aac")) {
    return {"clip.mp4", {"libx264", "aac"}, "-c:v libx264 -pix_fmt yuv420p -c:a aac"};
  }
  return {"clip.mp4", {"mpeg4", "aac"}, "-c:v mpeg4 -q:v 3 -c:a aac"};
}

class FileSourceTest : public MediaTest {
 protected:
  void SetUp() override {
    // The environment is passed to UseDevices, so file opening and audio output are set before any
    // graph is created.
    MediaTest::SetUp();
    MediaEnvironment environment;
    environment.openMediaFile = OpenFileSourceFilter;
    // The lambda holds its own shared pointer to the sink, so the sink lives as long as any output
    // made from it.
    environment.makeAudioOutput = [sink = m_sound](const WAVEFORMATEX& format) -> std::unique_ptr<AudioOutput> {
      {
        std::lock_guard lock(sink->mutex);
        sink->format = format;
      }
      return std::make_unique<CapturingOutput>(sink);
    };
    // No video devices are configured, so every picture comes from files.
    UseDevices(R"({"video": []})", environment);
    m_graph = Create<IGraphBuilder>(CLSID_FilterGraph);
    m_grabber = Create<ISampleGrabber>(CLSID_SampleGrabber);
    ComPtr<IBaseFilter> filter;
    ASSERT_EQ(m_grabber.As(&filter), S_OK);
    AM_MEDIA_TYPE rgb{};
    rgb.majortype = MEDIATYPE_Video;
    rgb.subtype = MEDIASUBTYPE_RGB24;
    // The grabber is restricted to RGB24 before it joins the graph, so RenderFile has to route
    // video through it in that format.
    ASSERT_EQ(m_grabber->SetMediaType(&rgb), S_OK);
    ASSERT_EQ(m_graph->AddFilter(filter.Get(), u"Grabber"), S_OK);
    ASSERT_EQ(m_graph.As(&m_control), S_OK);
    ASSERT_EQ(m_graph.As(&m_events), S_OK);
    ASSERT_EQ(m_graph.As(&m_seeking), S_OK);
    // Type 1 makes the grabber call BufferCB with each buffer.
    ASSERT_EQ(m_grabber->SetCallback(m_log.Get(), 1), S_OK);
  }

  void TearDown() override {
    // The graph is stopped first so no streaming thread is still calling the log when the callback
    // is cleared and the interfaces are released; the checks allow for a SetUp that ended at a
    // failed assertion.
    if (m_control) m_control->Stop();
    if (m_grabber) m_grabber->SetCallback(nullptr, 0);
    m_seeking.Reset();
    m_events.Reset();
    m_control.Reset();
    m_grabber.Reset();
    m_graph.Reset();
    MediaTest::TearDown();
  }

  // Makes `recipe`, skipping the test when ffmpeg lacks an encoder.
  std::string Clip(const ClipRecipe& recipe) {
    const std::string missing = devices::testing::MissingEncoder(recipe);
    // An empty path means an encoder is missing; callers either fail on it or skip the recipe.
    if (!missing.empty()) return {};
    return devices::testing::MakeClip(m_dir.Path().string(), recipe);
  }

  HRESULT Render(const std::string& path) { return m_graph->RenderFile(WideFromUtf8(path).c_str(), nullptr); }

  HRESULT Rewind(LONGLONG position = 0) {
    // Only the current position moves; the stop position is left as it is.
    return m_seeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
  }

  // Waits for the graph's EC_COMPLETE; false when something else or nothing came.
  bool WaitForComplete(LONG milliseconds = 10000) {
    for (;;) {
      LONG code = 0;
      LONG_PTR p1 = 0;
      LONG_PTR p2 = 0;
      // Each wait may last the full timeout again, so other events can stretch the total; a
      // timeout or failure returns false.
      if (m_events->GetEvent(&code, &p1, &p2, milliseconds) != S_OK) return false;
      if (code == EC_COMPLETE) return true;
    }
  }

  std::size_t FilterCount() {
    ComPtr<IEnumFilters> filters;
    m_graph->EnumFilters(filters.ReleaseAndGetAddressOf());
    std::size_t count = 0;
    IBaseFilter* filter = nullptr;
    while (filters->Next(1, &filter, nullptr) == S_OK) {
      // Each filter is released at once; only the count is kept.
      filter->Release();
      ++count;
    }
    return count;
  }

  void ExpectPicture(std::size_t index, const std::vector<std::uint8_t>& reference, int width = kClipWidth,
                     int height = kClipHeight) {
    // The stored frame is compared at the clip's size by mean difference, and the message names
    // the frame.
    EXPECT_LE(MeanDifference(m_log->Picture(index, width, height), reference), kLossyTolerance) << "frame " << index;
  }

  TempDir m_dir;
  std::shared_ptr<SoundSink> m_sound = std::make_shared<SoundSink>();
  ComPtr<FrameLog> m_log = ComPtr<FrameLog>::Adopt(new FrameLog);
  ComPtr<IGraphBuilder> m_graph;
  ComPtr<ISampleGrabber> m_grabber;
  ComPtr<IMediaControl> m_control;
  ComPtr<IMediaEventEx> m_events;
  ComPtr<IMediaSeeking> m_seeking;
};

TEST_F(FileSourceTest, PlaysEveryPictureAtTheFilesPaceWithItsSoundThenCompletes) {
  const std::string path = Clip(Mp4Clip());
  ASSERT_FALSE(path.empty());
  // Reference pictures decoded from the same file, one per expected frame.
  const Pictures reference = devices::testing::ReferencePictures(path, kClipWidth, kClipHeight);
  ASSERT_EQ(Render(path), S_OK);
  AM_MEDIA_TYPE connected{};
  ASSERT_EQ(m_grabber->GetConnectedMediaType(&connected), S_OK);
  EXPECT_EQ(connected.subtype, MEDIASUBTYPE_RGB24);
  EXPECT_EQ(VideoInfoOf(connected)->bmiHeader.biWidth, kClipWidth);
  EXPECT_EQ(VideoInfoOf(connected)->bmiHeader.biHeight, kClipHeight);  // positive: rows bottom-up
  // Frees the format block that GetConnectedMediaType filled.
  FreeMediaType(connected);

  ASSERT_EQ(m_control->Run(), S_OK);
  ASSERT_TRUE(WaitForComplete());
  const auto frames = m_log->Frames();
  // There must be exactly one buffer per reference picture: none dropped and none repeated.
  ASSERT_EQ(frames.size(), reference.size());
  for (std::size_t i = 0; i < reference.size(); ++i) ExpectPicture(i, reference[i]);
  // Paced by the file: 25 pictures a second, not all at once.
  EXPECT_GE(frames.back().at - frames.front().at, 700ms);
  {
    std::lock_guard lock(m_sound->mutex);
    ASSERT_GT(m_sound->format.nAvgBytesPerSec, 0u);
    EXPECT_EQ(m_sound->format.wBitsPerSample, 16);
    // Bytes divided by bytes per second: the sound delivered must come to one second, within a
    // tenth.
    EXPECT_NEAR(static_cast<double>(m_sound->bytes) / m_sound->format.nAvgBytesPerSec, 1.0, 0.1);
  }
}

TEST_F(FileSourceTest, EveryFormatCuesItsFirstPictureWhenPaused) {
  int played = 0;
  for (const ClipRecipe& recipe : devices::testing::VideoClips()) {
    const std::string path = Clip(recipe);
    if (path.empty()) continue;  // no encoder for it here
    SCOPED_TRACE(recipe.name);
    const Pictures reference = devices::testing::ReferencePictures(path, kClipWidth, kClipHeight);
    ASSERT_FALSE(reference.empty());
    // Counts carry over from earlier files, so the new picture is stored at index before.
    const std::size_t before = m_log->Count();
    ASSERT_TRUE(SUCCEEDED(Render(path)));
    // A cue pauses the graph until it is ready and then stops it; it must deliver exactly one
    // picture.
    ASSERT_EQ(m_control->StopWhenReady(), S_OK);
    ASSERT_EQ(m_log->Count(), before + 1);
    ExpectPicture(before, reference[0]);
    // The next file replaces this one, as opening a file does.
    ComPtr<IBaseFilter> source;
    // The source filter is named after the file path it opened.
    ASSERT_EQ(m_graph->FindFilterByName(WideFromUtf8(path).c_str(), source.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_EQ(m_graph->RemoveFilter(source.Get()), S_OK);
    ComPtr<IBaseFilter> renderer;
    // Every renderer is removed, which leaves the grabber for the next file.
    while (m_graph->FindFilterByName(u"Video Renderer", renderer.ReleaseAndGetAddressOf()) == S_OK) {
      m_graph->RemoveFilter(renderer.Get());
    }
    while (m_graph->FindFilterByName(u"Default DirectSound Device", renderer.ReleaseAndGetAddressOf()) == S_OK) {
      m_graph->RemoveFilter(renderer.Get());
    }
    ++played;
  }
  // At least one format must have had an encoder here.
  EXPECT_GT(played, 0);
}

TEST_F(FileSourceTest, ACueShowsThePictureAtThePositionAndTheEndRewindsToTheStart) {
  const std::string path = Clip(Mp4Clip());
  ASSERT_FALSE(path.empty());
  const Pictures reference = devices::testing::ReferencePictures(path, kClipWidth, kClipHeight);
  ASSERT_EQ(Render(path), S_OK);

  ASSERT_EQ(m_control->StopWhenReady(), S_OK);  // as a file is opened: its first picture
  ASSERT_EQ(m_log->Count(), 1u);
  ExpectPicture(0, reference[0]);
  // 0.4 s at 25 pictures a second lands on picture 10.
  ASSERT_EQ(Rewind(kSecond * 2 / 5), S_OK);
  ASSERT_EQ(m_control->StopWhenReady(), S_OK);
  ASSERT_EQ(m_log->Count(), 2u);
  ExpectPicture(1, reference[10]);

  ASSERT_EQ(Rewind(), S_OK);
  ASSERT_EQ(m_control->Run(), S_OK);
  ASSERT_TRUE(WaitForComplete());
  // Two cued pictures plus one full playthrough.
  ASSERT_EQ(m_log->Count(), 2 + reference.size());
  // What the window does at EC_COMPLETE: back to the start, still running.
  ASSERT_EQ(Rewind(), S_OK);
  ASSERT_TRUE(WaitForComplete());
  // Rewinding while running plays every picture again: index 2 + size is the first of the second
  // run and 1 + 2 × size its last.
  ASSERT_EQ(m_log->Count(), 2 + 2 * reference.size());
  ExpectPicture(2 + reference.size(), reference[0]);
  ExpectPicture(1 + 2 * reference.size(), reference.back());

  // Stop: rewind and cue the first picture.
  ASSERT_EQ(m_control->Stop(), S_OK);
  ASSERT_EQ(Rewind(), S_OK);
  ASSERT_EQ(m_control->StopWhenReady(), S_OK);
  // The cue after the stop adds one picture, the first.
  ASSERT_EQ(m_log->Count(), 3 + 2 * reference.size());
  ExpectPicture(2 + 2 * reference.size(), reference[0]);
}

TEST_F(FileSourceTest, APauseStopsTheClockAndPlayingOnLosesNothing) {
  const std::string path = Clip(Mp4Clip());
  ASSERT_FALSE(path.empty());
  const Pictures reference = devices::testing::ReferencePictures(path, kClipWidth, kClipHeight);
  ASSERT_EQ(Render(path), S_OK);
  ASSERT_EQ(m_control->Run(), S_OK);
  ASSERT_TRUE(m_log->WaitFor(5));
  ASSERT_EQ(m_control->Pause(), S_OK);
  // Leaves time for a buffer already on its way before the count is taken.
  std::this_thread::sleep_for(50ms);
  const std::size_t paused = m_log->Count();
  std::this_thread::sleep_for(400ms);
  // No picture arrives while the graph is paused.
  EXPECT_EQ(m_log->Count(), paused);
  const auto resumed = std::chrono::steady_clock::now();
  ASSERT_EQ(m_control->Run(), S_OK);
  ASSERT_TRUE(WaitForComplete());
  // The pace check below allows 30 ms per remaining interval: with 25 pictures and 6 counted at
  // the pause, the 18 intervals left need at least 540 ms after resuming.
  const auto frames = m_log->Frames();
  // Pausing and resuming lose and repeat no picture.
  ASSERT_EQ(frames.size(), reference.size());
  for (std::size_t i = 0; i < reference.size(); ++i) ExpectPicture(i, reference[i]);
  // The rest came at the file's pace after the pause, not in a burst.
  EXPECT_GE(frames.back().at - resumed, std::chrono::milliseconds(30 * (reference.size() - paused - 1)));
}

// One still-picture format: its file name, the ffmpeg encoder that makes it, and whether decoding
// must give the exact bytes.
struct StillCase {
  const char* name;
  const char* encoder;
  bool lossless;
};

// Prints a case by its file name in assertion messages.
std::ostream& operator<<(std::ostream& out, const StillCase& c) { return out << c.name; }

class StillPictureTest : public FileSourceTest, public ::testing::WithParamInterface<StillCase> {};

TEST_P(StillPictureTest, IsDeliveredOnEveryCueAndKeepsComingWhileRunning) {
  const StillCase& c = GetParam();
  if (!devices::testing::HasEncoder(c.encoder)) GTEST_SKIP() << "ffmpeg has no " << c.encoder << " encoder";
  const std::string path = devices::testing::MakePicture(m_dir.Path().string(), c.name, 40, 30);
  ASSERT_FALSE(path.empty());
  const Pictures reference = devices::testing::ReferencePictures(path, 40, 30);
  ASSERT_EQ(reference.size(), 1u);
  ASSERT_EQ(Render(path), S_OK);
  // Each cue after a rewind adds exactly one picture, so cue n is stored at index n − 1.
  for (std::size_t cue = 1; cue <= 3; ++cue) {
    ASSERT_EQ(Rewind(), S_OK);
    ASSERT_EQ(m_control->StopWhenReady(), S_OK);
    ASSERT_EQ(m_log->Count(), cue);
    const auto picture = m_log->Picture(cue - 1, 40, 30);
    if (c.lossless) {
      EXPECT_EQ(picture, reference[0]);
    } else {
      EXPECT_LE(MeanDifference(picture, reference[0]), kLossyTolerance);
    }
  }
  ASSERT_EQ(m_control->Run(), S_OK);
  // Three cued pictures plus at least four more while running, within 3 s.
  EXPECT_TRUE(m_log->WaitFor(3 + 4, 3s));  // the picture goes on to whoever watches
  // A still picture never completes, so no EC_COMPLETE may come within 200 ms.
  EXPECT_FALSE(WaitForComplete(200));
}

// Each instance is named after its encoder.
INSTANTIATE_TEST_SUITE_P(Formats, StillPictureTest,
                         ::testing::Values(StillCase{"still.png", "png", true}, StillCase{"still.bmp", "bmp", true},
                                           StillCase{"still.gif", "gif", true},
                                           StillCase{"still.jpg", "mjpeg", false}),
                         [](const auto& tested) { return std::string(tested.param.encoder); });

TEST_F(FileSourceTest, SoundFilesPlayAtTheirPaceThroughTheAudioRenderer) {
  const std::string path = devices::testing::MakeSound(m_dir.Path().string(), "tone.wav", "-c:a pcm_s16le");
  ASSERT_FALSE(path.empty());
  ASSERT_EQ(Render(path), S_OK);
  AM_MEDIA_TYPE connected{};
  // A file with sound only leaves the grabber unconnected.
  EXPECT_EQ(m_grabber->GetConnectedMediaType(&connected), VFW_E_NOT_CONNECTED);
  ComPtr<IBaseFilter> renderer;
  ASSERT_EQ(m_graph->FindFilterByName(u"Default DirectSound Device", renderer.ReleaseAndGetAddressOf()), S_OK);

  ASSERT_EQ(m_control->StopWhenReady(), S_OK);
  EXPECT_EQ(m_sound->Bytes(), 0u);  // a cue plays no sound
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(m_control->Run(), S_OK);
  ASSERT_TRUE(WaitForComplete());
  // Playback lasts at least 700 ms, so the sound is paced rather than poured out at once.
  EXPECT_GE(std::chrono::steady_clock::now() - started, 700ms);
  std::lock_guard lock(m_sound->mutex);
  EXPECT_EQ(m_sound->format.nSamplesPerSec, 44100u);
  EXPECT_EQ(m_sound->format.nChannels, 1);
  EXPECT_EQ(m_sound->format.wBitsPerSample, 16);
  // 44100 samples × 1 channel × 2 bytes makes 88200 bytes per second, and 4410 allows 5 % either
  // way.
  EXPECT_NEAR(static_cast<double>(m_sound->bytes), 88200.0, 4410.0);
}

TEST_F(FileSourceTest, AFileWhoseSoundCannotBeRenderedStillPlaysItsPictures) {
  const std::string path = Clip(Mp4Clip());
  ASSERT_FALSE(path.empty());
  const Pictures reference = devices::testing::ReferencePictures(path, kClipWidth, kClipHeight);
  // With no sound renderer registered, RenderFile connects only the video and reports a partial
  // render.
  UnregisterComClass(CLSID_DSoundRender);
  ASSERT_EQ(Render(path), VFW_S_PARTIAL_RENDER);
  ASSERT_EQ(m_control->Run(), S_OK);
  ASSERT_TRUE(WaitForComplete());
  // Every picture still arrives.
  EXPECT_EQ(m_log->Count(), reference.size());
}

TEST_F(FileSourceTest, WhatIsNotPlayableFailsAndLeavesTheGraphAsItWas) {
  std::string mp4 = devices::testing::ReadBytes(Clip(Mp4Clip()));
  ASSERT_FALSE(mp4.empty());
  std::string noise(30000, '\0');
  // A fixed byte pattern, every value below 251, that forms no valid stream.
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919u + 13u) % 251u);
  const std::string fifo = m_dir.Path("pipe.avi");
  // A named pipe with nothing writing to it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string cases[] = {
      m_dir.Write("empty.avi", ""),
      m_dir.Write("noise.mpg", noise),
      m_dir.Write("truncated.mp4", mp4.substr(0, 300)),
      m_dir.Write("words.jpg", "not a picture"),
      fifo,
  };
  for (const std::string& path : cases) {
    // Each failed render must remove every filter it added.
    EXPECT_TRUE(FAILED(Render(path))) << path;
    EXPECT_EQ(FilterCount(), 1u) << path;  // the grabber alone
  }
}

}  // namespace
}  // namespace vexmira::media::testing
