/*
 * Converts decoded FFmpeg frames. PictureConverter hands its swscale context to MakeScaler on
 * every frame and keeps the one returned. It sets the stream's colour matrix and range on it,
 * scales into a padded scratch picture and copies the rows bottom-up. SoundConverter keeps one
 * swresample context for as long as the input rate, sample format and channel layout stay the
 * same. It resamples each frame to 16-bit PCM in the format given at construction.
 */
#include "platform/devices/media_file/media_converters.h"

#include <algorithm>

#include "platform/devices/convert/frame_layout.h"
#include "platform/devices/pixel_format.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace vexmira::devices {
namespace {

// Sound of a rate outside this range is not played.
constexpr int kMinimumRate = 1000;
// FormatFor clamps a decoder's rate into this range, while Convert rejects frames outside it.
constexpr int kMaximumRate = 384000;
// Rows of the scaler's own picture start on this boundary, and it has this much to spare.
constexpr std::size_t kScratchAlign = 64;

}  // namespace

std::size_t PictureConverter::Bytes() const { return FrameBytes(PixelFormat::kRgb24, m_width, m_height); }

HRESULT PictureConverter::Convert(const AVFrame& frame, std::vector<BYTE>* out) {
  if (out == nullptr) return E_POINTER;
  if (frame.width <= 0 || frame.height <= 0 || frame.data[0] == nullptr) return E_INVALIDARG;
  if (frame.width != m_sourceWidth || frame.height != m_sourceHeight || frame.format != m_sourceFormat) {
    m_detailsSet = false;  // a scaler made anew has default details
    m_sourceWidth = frame.width;
    m_sourceHeight = frame.height;
    m_sourceFormat = frame.format;
  }
  // Ownership of the current scaler passes to MakeScaler, and m_scaler takes back whatever it
  // returns, so no context is held twice.
  SwsContext* scaler = MakeScaler(frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), m_width,
                                  m_height, AV_PIX_FMT_BGR24, SWS_BICUBIC, m_scaler.release());
  m_scaler.reset(scaler);
  // On failure m_scaler is left empty, so the next frame starts from no scaler.
  if (scaler == nullptr) return E_INVALIDARG;
  ApplyColorDetails(frame);
  // Scalers may write a little past the end of a row, so they write into a
  // roomy picture of their own, rows from the top; the rows are then turned over.
  const std::size_t row = static_cast<std::size_t>(m_width) * 3;
  // Rounds the row up to a multiple of 64; e.g. width 100 gives 300 bytes and a stride of 320.
  const std::size_t scratchStride = (row + kScratchAlign - 1) / kScratchAlign * kScratchAlign;
  m_scratch.resize(scratchStride * static_cast<std::size_t>(m_height) + kScratchAlign);
  uint8_t* target[4] = {m_scratch.data(), nullptr, nullptr, nullptr};
  int strides[4] = {static_cast<int>(scratchStride), 0, 0, 0};
  const int rows = sws_scale(scaler, frame.data, frame.linesize, 0, frame.height, target, strides);
  // A short row count leaves `out` untouched, since it is only written below.
  if (rows != m_height) return E_FAIL;
  const std::size_t stride = RgbStride(PixelFormat::kRgb24, m_width);
  // Zero-fills, so the padding at the end of each output row is defined.
  out->assign(Bytes(), 0);
  for (int y = 0; y < m_height; ++y) {
    const uint8_t* from = m_scratch.data() + scratchStride * static_cast<std::size_t>(y);
    // Scratch row y lands at output row height-1-y; e.g. with height 480, row 0 goes to row 479.
    std::copy(from, from + row, out->data() + stride * static_cast<std::size_t>(m_height - 1 - y));
  }
  return S_OK;
}

// YUV pictures are converted with the matrix and range the stream declares
// (BT.601 and limited range when it declares none).
void PictureConverter::ApplyColorDetails(const AVFrame& frame) {
  const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
  if (descriptor == nullptr || (descriptor->flags & AV_PIX_FMT_FLAG_RGB) != 0) return;
  // The swscale calls are skipped while the stream's colourspace and range match those last
  // applied.
  if (m_detailsSet && frame.colorspace == m_colorspace && frame.color_range == m_range) return;
  // Marked before the query, so a scaler that reports no details is not asked again until the
  // details change.
  m_detailsSet = true;
  m_colorspace = frame.colorspace;
  m_range = frame.color_range;
  int* inverseTable = nullptr;
  int* table = nullptr;
  int sourceRange = 0;
  int targetRange = 0;
  int brightness = 0;
  int contrast = 0;
  int saturation = 0;
  if (sws_getColorspaceDetails(m_scaler.get(), &inverseTable, &sourceRange, &table, &targetRange, &brightness,
                               &contrast, &saturation) < 0) {
    return;
  }
  // BT.709 and both BT.2020 variants get their own tables; any other value, unspecified included,
  // gets swscale's default BT.601 table.
  const int space = frame.colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709
                    : frame.colorspace == AVCOL_SPC_BT2020_NCL || frame.colorspace == AVCOL_SPC_BT2020_CL
                        ? SWS_CS_BT2020
                        : SWS_CS_DEFAULT;
  // Only a declared full range turns the source range on; otherwise the range read back from the
  // scaler is kept.
  if (frame.color_range == AVCOL_RANGE_JPEG) sourceRange = 1;
  sws_setColorspaceDetails(m_scaler.get(), sws_getCoefficients(space), sourceRange, table, targetRange, brightness,
                           contrast, saturation);
}

AudioFormat SoundConverter::FormatFor(const AVCodecContext& decoder) {
  AudioFormat format;
  format.sampleRate = std::clamp(decoder.sample_rate, kMinimumRate, kMaximumRate);
  // E.g. a 5.1 stream gives 2 channels, and a mono one 1.
  format.channels = decoder.ch_layout.nb_channels >= 2 ? 2 : 1;
  format.bitsPerSample = 16;
  return format;
}

HRESULT SoundConverter::Convert(const AVFrame& frame, std::vector<BYTE>* out) {
  if (out == nullptr) return E_POINTER;
  out->clear();
  if (frame.nb_samples <= 0 || frame.sample_rate < kMinimumRate || frame.sample_rate > kMaximumRate ||
      frame.ch_layout.nb_channels <= 0) {
    return E_INVALIDARG;
  }
  // The resampler is reused only while rate, sample format and channel layout all match the
  // previous frame's.
  const bool sameInput = m_resampler && frame.sample_rate == m_inputRate && frame.format == m_inputFormat &&
                         av_channel_layout_compare(&frame.ch_layout, &m_inputLayout) == 0;
  if (!sameInput) {
    m_resampler.reset();
    av_channel_layout_uninit(&m_inputLayout);
    // The copy is kept for comparing later frames, and the destructor frees it.
    if (av_channel_layout_copy(&m_inputLayout, &frame.ch_layout) < 0) return E_OUTOFMEMORY;
    m_inputRate = frame.sample_rate;
    m_inputFormat = frame.format;
    AVChannelLayout outputLayout{};
    av_channel_layout_default(&outputLayout, m_format.channels);
    SwrContext* made = nullptr;
    const int set = swr_alloc_set_opts2(&made, &outputLayout, AV_SAMPLE_FMT_S16, m_format.sampleRate, &m_inputLayout,
                                        static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr);
    av_channel_layout_uninit(&outputLayout);
    m_resampler.reset(made);
    // A failed setup leaves no resampler, so the next frame builds a new one even if its input
    // matches.
    if (set < 0 || swr_init(made) < 0) {
      m_resampler.reset();
      return E_INVALIDARG;
    }
  }
  // The upper bound of output samples for this input serves as the buffer size; zero means nothing
  // to emit yet.
  const int capacity = swr_get_out_samples(m_resampler.get(), frame.nb_samples);
  if (capacity <= 0) return S_OK;
  out->resize(static_cast<std::size_t>(capacity) * static_cast<std::size_t>(m_format.BlockAlign()));
  uint8_t* target[1] = {out->data()};
  const int converted = swr_convert(m_resampler.get(), target, capacity,
                                    const_cast<const uint8_t**>(frame.extended_data), frame.nb_samples);
  if (converted < 0) {
    out->clear();
    return E_FAIL;
  }
  // Trimmed to the sample frames actually written, which can be fewer than the capacity.
  out->resize(static_cast<std::size_t>(converted) * static_cast<std::size_t>(m_format.BlockAlign()));
  return S_OK;
}

}  // namespace vexmira::devices
