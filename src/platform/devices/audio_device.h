#pragma once
// An audio source opened by the media layer. Audio capture from real
// hardware comes with the playback work; synthetic devices deliver a tone or
// silence so that audio graphs can be built and run today.

#include <memory>
#include <span>

#include "platform/base/result.h"

namespace vexmira::devices {

struct AudioFormat {
  int sampleRate = 44100;
  int channels = 2;
  int bitsPerSample = 16;

  int BlockAlign() const { return channels * bitsPerSample / 8; }
  int BytesPerSecond() const { return sampleRate * BlockAlign(); }
};

// Blocks of one run of an audio device; NextBlock runs on the streaming
// thread, Interrupt on any thread. Results as FrameStream's.
class AudioStream {
 public:
  virtual ~AudioStream() = default;
  virtual HRESULT NextBlock(std::span<BYTE> out, std::size_t* length) = 0;
  virtual void Interrupt() = 0;
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual AudioFormat Format() const = 0;
  // Bytes of the blocks NextBlock delivers.
  virtual std::size_t BlockBytes() const = 0;
  virtual HRESULT Acquire() = 0;
  virtual void Unacquire() = 0;
  virtual HRESULT StartStreaming(std::unique_ptr<AudioStream>* stream) = 0;
};

}  // namespace vexmira::devices
