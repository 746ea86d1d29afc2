#pragma once
// Where the audio renderer sends its sound. Real outputs (PulseAudio, ALSA)
// come with the playback work; without one, the renderer consumes the
// samples at their pace and plays nothing.

#include <functional>
#include <memory>
#include <span>

#include "platform/media/media_type.h"

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Streaming thread: plays 16-bit PCM already scaled to the volume.
  virtual void Write(std::span<const BYTE> pcm) = 0;
};

using AudioOutputFactory = std::function<std::unique_ptr<AudioOutput>(const WAVEFORMATEX& format)>;
