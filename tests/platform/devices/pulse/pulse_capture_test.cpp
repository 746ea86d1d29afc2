/*
 * Tests capture from a PulseAudio test server through the Pulse device source. The fixture's
 * m_server is used to change the server with pactl or to remove it. Open finds a listed input by
 * path, opens it and acquires it before any stream starts. The tests cover reading fixed blocks of
 * a tone, a wait on a suspended source that Interrupt ends, and failures when the source or the
 * server is gone.
 */
#include <chrono>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "platform/devices/pulse/pulse_audio_device.h"
#include "platform/devices/pulse/pulse_device_source.h"
#include "platform/devices/video_device.h"
#include "pulse_test_server.h"

namespace vexmira::devices::testing {
namespace {

using namespace std::chrono_literals;

class PulseCaptureTest : public PulseServerTest {
 protected:
  // Opens and acquires the listed source whose path is `name`.
  std::unique_ptr<AudioDevice> Open(const std::string& name) {
    for (const DeviceEntry& entry : PulseDeviceSource(m_endpoint).List(DeviceKind::kAudioInput)) {
      if (entry.devicePath != name) continue;
      std::unique_ptr<AudioDevice> device;
      EXPECT_EQ(entry.openAudio(&device), S_OK);
      EXPECT_EQ(device->Acquire(), S_OK);
      return device;
    }
    // Callers ASSERT on the null result, so a missing source stops the test.
    ADD_FAILURE() << name << " is not listed";
    return nullptr;
  }
};

TEST_F(PulseCaptureTest, BlocksOfTwentyMillisecondsCarryTheSourcesTone) {
  auto device = Open("tone");
  ASSERT_TRUE(device);
  std::unique_ptr<AudioStream> stream;
  ASSERT_EQ(device->StartStreaming(&stream), S_OK);
  const std::size_t blockBytes = device->BlockBytes();
  // 20 ms at 48 kHz is 960 samples; at 2 bytes each this gives 1920 bytes.
  ASSERT_EQ(blockBytes, 960u * 2);  // 48 kHz mono

  // The buffer is 100 bytes larger than a block, to show that a block fills exactly blockBytes and
  // not the whole span.
  std::vector<BYTE> block(blockBytes + 100);
  std::vector<std::int16_t> heard;
  for (int i = 0; i < 25; ++i) {  // half a second
    std::size_t length = 0;
    ASSERT_EQ(stream->NextBlock(block, &length), S_OK);
    ASSERT_EQ(length, blockBytes);
    const auto* samples = reinterpret_cast<const std::int16_t*>(block.data());
    heard.insert(heard.end(), samples, samples + length / 2);
  }
  EXPECT_GT(Rms(heard), 3000);
  // 25 blocks of 20 ms make 24000 samples, enough for the tone's loudness and a frequency within
  // 20 Hz of 440.
  EXPECT_NEAR(ToneFrequency(heard, 48000), 440, 20);

  // length starts non-zero to show that a too-short span resets it to 0.
  std::size_t length = 7;
  EXPECT_EQ(stream->NextBlock(std::span<BYTE>(block.data(), blockBytes - 1), &length), E_INVALIDARG);
  EXPECT_EQ(length, 0u);
}

TEST_F(PulseCaptureTest, NextBlockWaitsForSoundAndInterruptEndsTheWaitAtOnce) {
  auto device = Open("desk");
  ASSERT_TRUE(device);
  std::unique_ptr<AudioStream> stream;
  ASSERT_EQ(device->StartStreaming(&stream), S_OK);
  std::vector<BYTE> block(device->BlockBytes());
  std::size_t length = 0;
  ASSERT_EQ(stream->NextBlock(block, &length), S_OK);

  // A suspended source delivers nothing: the reader waits.
  ASSERT_EQ(m_server->Pactl({"suspend-source", "desk", "1"}), 0);
  // The count is atomic because the reader thread raises it while this thread reads it.
  std::atomic<int> blocks{0};
  auto reader = std::async(std::launch::async, [&] {
    for (;;) {
      std::size_t got = 0;
      const HRESULT hr = stream->NextBlock(block, &got);
      if (hr != S_OK) return hr;
      ++blocks;
    }
  });
  std::this_thread::sleep_for(300ms);  // what was on its way has arrived by now
  const int settled = blocks.load();
  // A count that stays the same while the reader is still blocked shows that NextBlock waits.
  EXPECT_EQ(reader.wait_for(300ms), std::future_status::timeout);
  EXPECT_EQ(blocks.load(), settled);

  stream->Interrupt();
  ASSERT_EQ(reader.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(reader.get(), kStreamInterrupted);
  EXPECT_EQ(stream->NextBlock(block, &length), kStreamInterrupted);  // and every later call
}

TEST_F(PulseCaptureTest, ASourceThatGoesAwayEndsTheStreamWithAFailure) {
  auto device = Open("desk");
  ASSERT_TRUE(device);
  std::unique_ptr<AudioStream> stream;
  ASSERT_EQ(device->StartStreaming(&stream), S_OK);
  std::vector<BYTE> block(device->BlockBytes());
  std::size_t length = 0;
  ASSERT_EQ(stream->NextBlock(block, &length), S_OK);

  ASSERT_EQ(m_server->Pactl({"unload-module", "module-null-source"}), 0);
  HRESULT hr = S_OK;
  // Blocks that were already delivered are drained first, for up to 300 reads, before the failure
  // shows.
  for (int i = 0; i < 300 && hr == S_OK; ++i) hr = stream->NextBlock(block, &length);  // what was already sent
  EXPECT_TRUE(FAILED(hr));
  EXPECT_NE(hr, kStreamInterrupted);
  stream.reset();
  // Once the stream is released, acquiring again reports that the device is gone.
  EXPECT_EQ(device->Acquire(), kDeviceNotConnected);
}

TEST_F(PulseCaptureTest, AStreamStartedAfterTheServerWentAwayFails) {
  auto device = Open("tone");
  ASSERT_TRUE(device);
  // Resetting m_server removes the server after the device was acquired, so only StartStreaming
  // meets its absence.
  m_server.reset();
  std::unique_ptr<AudioStream> stream;
  EXPECT_TRUE(FAILED(device->StartStreaming(&stream)));
  EXPECT_FALSE(stream);
}

}  // namespace
}  // namespace vexmira::devices::testing
