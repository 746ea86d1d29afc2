#pragma once
// Turns decoded FFmpeg frames into the layouts the media layer carries:
// pictures as RGB24 (blue, green, red) with rows bottom-up, each row padded
// to four bytes, at a fixed size; sound as interleaved signed 16-bit PCM
// with one or two channels at the stream's own rate.

#include <span>
#include <vector>

#include "platform/base/result.h"
#include "platform/devices/audio_device.h"
#include "platform/devices/convert/ffmpeg_handles.h"

extern "C" {
#include <libswresample/swresample.h>
}

namespace vexmira::devices {

class PictureConverter {
 public:
  PictureConverter(int width, int height) : m_width(width), m_height(height) {}
  // Bytes of one converted picture.
  std::size_t Bytes() const;
  // Converts (and scales, if the stream changed size) `frame` into `out`.
  HRESULT Convert(const AVFrame& frame, std::vector<BYTE>* out);

 private:
  void ApplyColorDetails(const AVFrame& frame);

  int m_width;
  int m_height;
  UniqueSwsContext m_scaler;
  std::vector<BYTE> m_scratch;  // the scaler's output, rows from the top
  bool m_detailsSet = false;  // the colour details below are set on the scaler
  int m_sourceWidth = 0;
  int m_sourceHeight = 0;
  int m_sourceFormat = -1;
  int m_colorspace = -1;
  int m_range = -1;
};

struct SwrContextDeleter {
  void operator()(SwrContext* context) const { swr_free(&context); }
};
using UniqueSwrContext = std::unique_ptr<SwrContext, SwrContextDeleter>;

class SoundConverter {
 public:
  explicit SoundConverter(const AudioFormat& format) : m_format(format) {}
  ~SoundConverter() { av_channel_layout_uninit(&m_inputLayout); }
  SoundConverter(const SoundConverter&) = delete;
  SoundConverter& operator=(const SoundConverter&) = delete;
  // The PCM layout of a decoder's output: its rate, at most two channels.
  static AudioFormat FormatFor(const AVCodecContext& decoder);
  // Converts `frame` into `out`; a frame of another layout than the last is
  // converted with a converter made for it.
  HRESULT Convert(const AVFrame& frame, std::vector<BYTE>* out);

 private:
  AudioFormat m_format;
  UniqueSwrContext m_resampler;
  AVChannelLayout m_inputLayout{};
  int m_inputRate = 0;
  int m_inputFormat = -1;
};

}  // namespace vexmira::devices
