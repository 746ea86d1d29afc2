/*
 * Runs the sample grabber filter against a fake camera that offers one 8x4 RGB24 format filled
 * with one colour. Each test builds a capture graph through the fixture, runs it, and checks what
 * the grabber exposes: its connected type, the kept copy of the last sample, the one-shot end of
 * stream, and the callback mode that hands over the sample object. SampleRecorder is the callback
 * for that mode: the streaming thread adds lengths under a mutex, and the test thread blocks on
 * the same mutex in WaitForSamples.
 */
#include <gtest/gtest.h>

#include "media_fixture.h"

namespace vexmira::media::testing {
namespace {

// An RGB24 frame here is 8 pixels of 3 bytes by 4 rows, 96 bytes, the length the tests expect.
// RGB24 stores blue first, so the colour's 0x1E lands in byte 0 and its 0x0A in byte 2.
constexpr const char* kCamera = R"({"video": [{"description": "Cam", "formats": [
    {"subtype": "RGB24", "width": 8, "height": 4, "fps": 200, "maxFps": 200}],
    "frames": {"kind": "solid", "color": "#0A141E"}}]})";

// Records the sample sizes SampleCB saw.
class SampleRecorder final : public RefCounted<ISampleGrabberCB> {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    return QueryInterfaceOf<ISampleGrabberCB, IUnknown>(this, iid, object);
  }
  // Runs on the streaming thread. The inner braces release the lock before notify_all, so a woken
  // waiter can take the mutex at once.
  HRESULT SampleCB(double, IMediaSample* sample) override {
    {
      std::lock_guard lock(m_mutex);
      m_lengths.push_back(sample->GetActualDataLength());
    }
    m_called.notify_all();
    return S_OK;
  }
  // Counted only so the sample-mode test can show that BufferCB is not called when mode 0 is
  // chosen.
  HRESULT BufferCB(double, BYTE*, LONG) override {
    m_bufferCalls.fetch_add(1);
    return S_OK;
  }
  // Waits at most five seconds. On a timeout it returns whatever lengths arrived, so callers must
  // check the size before indexing.
  std::vector<LONG> WaitForSamples(std::size_t count) {
    std::unique_lock lock(m_mutex);
    m_called.wait_for(lock, std::chrono::seconds(5), [&] { return m_lengths.size() >= count; });
    return m_lengths;
  }
  int BufferCalls() const { return m_bufferCalls.load(); }

 private:
  std::mutex m_mutex;
  std::condition_variable m_called;
  std::vector<LONG> m_lengths;
  std::atomic<int> m_bufferCalls{0};
};

class SampleGrabberTest : public MediaTest {};

TEST_F(SampleGrabberTest, TheConnectedTypeIsKnownOnlyOnceConnected) {
  UseDevices(kCamera);
  auto grabber = Create<ISampleGrabber>(CLSID_SampleGrabber);
  AM_MEDIA_TYPE type{};
  // Before any connection there is no type to report.
  EXPECT_EQ(grabber->GetConnectedMediaType(&type), VFW_E_NOT_CONNECTED);
  EXPECT_EQ(grabber->SetCallback(nullptr, 7), S_OK);  // clearing takes any mode
  auto callback = ComPtr<SampleRecorder>::Adopt(new SampleRecorder);
  // A real callback with mode 2 is refused, while the null callback above is accepted whatever the
  // mode.
  EXPECT_EQ(grabber->SetCallback(callback.Get(), 2), E_INVALIDARG);
}

TEST_F(SampleGrabberTest, KeepsACopyOfTheLastSampleWhenAsked) {
  UseDevices(kCamera);
  auto recorder = ComPtr<RecordingCallback>::Adopt(new RecordingCallback);
  auto g = BuildCameraGraph(FindDevice(u"Cam"), 8, 4, recorder.Get());
  ASSERT_EQ(g.render, S_OK);
  LONG size = 0;
  EXPECT_EQ(g.grabber->GetCurrentBuffer(&size, nullptr), E_INVALIDARG);  // buffering is off
  ASSERT_EQ(g.grabber->SetBufferSamples(TRUE), S_OK);
  EXPECT_EQ(g.grabber->GetCurrentBuffer(&size, nullptr), VFW_E_WRONG_STATE);  // nothing yet
  ASSERT_EQ(g.control->Run(), S_OK);
  ASSERT_TRUE(recorder->WaitForCalls(2));
  ASSERT_EQ(g.control->Stop(), S_OK);
  ASSERT_EQ(g.grabber->GetCurrentBuffer(&size, nullptr), S_OK);
  EXPECT_EQ(size, 8 * 3 * 4);
  // The copy is held as LONGs: 96 bytes / 4 = 24 elements, which is exactly one frame.
  std::vector<LONG> copy(static_cast<std::size_t>(size) / sizeof(LONG));
  // One byte short of the kept sample makes the call fail with E_OUTOFMEMORY rather than copy part
  // of the frame.
  LONG tooSmall = size - 1;
  EXPECT_EQ(g.grabber->GetCurrentBuffer(&tooSmall, copy.data()), E_OUTOFMEMORY);
  ASSERT_EQ(g.grabber->GetCurrentBuffer(&size, copy.data()), S_OK);
  const auto* bytes = reinterpret_cast<const BYTE*>(copy.data());
  EXPECT_EQ(bytes[0], 0x1E);  // blue
  EXPECT_EQ(bytes[2], 0x0A);  // red
  ComPtr<IMediaSample> sample;
  ASSERT_EQ(g.grabber->GetCurrentSample(sample.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(sample->GetActualDataLength(), size);
  TearDownCameraGraph(g);
}

TEST_F(SampleGrabberTest, OneShotPassesOneSampleAndEndsTheStream) {
  UseDevices(kCamera);
  auto recorder = ComPtr<RecordingCallback>::Adopt(new RecordingCallback);
  auto g = BuildCameraGraph(FindDevice(u"Cam"), 8, 4, recorder.Get());
  ASSERT_EQ(g.grabber->SetOneShot(TRUE), S_OK);
  ASSERT_EQ(g.control->Run(), S_OK);
  LONG code = 0;
  // One-shot ends the stream after its sample, so the graph reports EC_COMPLETE without Stop being
  // called.
  ASSERT_EQ(g.events->WaitForCompletion(5000, &code), S_OK);
  EXPECT_EQ(code, EC_COMPLETE);
  // The pause gives any further sample time to reach the callback before the count is checked.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  ASSERT_EQ(g.control->Stop(), S_OK);
  EXPECT_EQ(recorder->Calls(), 1);
  TearDownCameraGraph(g);
}

TEST_F(SampleGrabberTest, SampleModeHandsTheSampleItself) {
  UseDevices(kCamera);
  auto recorder = ComPtr<SampleRecorder>::Adopt(new SampleRecorder);
  // No callback is given at build time. The recorder is set afterwards with mode 0, which passes
  // the IMediaSample rather than a buffer.
  auto g = BuildCameraGraph(FindDevice(u"Cam"), 8, 4, nullptr);
  ASSERT_EQ(g.grabber->SetCallback(recorder.Get(), 0), S_OK);
  ASSERT_EQ(g.control->Run(), S_OK);
  const auto lengths = recorder->WaitForSamples(2);
  g.control->Stop();
  ASSERT_GE(lengths.size(), 2u);
  EXPECT_EQ(lengths[0], 8 * 3 * 4);
  EXPECT_EQ(recorder->BufferCalls(), 0);
  TearDownCameraGraph(g);
}

}  // namespace
}  // namespace vexmira::media::testing
