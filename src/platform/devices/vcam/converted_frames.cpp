#include "platform/devices/vcam/converted_frames.h"

#include <vector>

namespace {

bool SamePicture(const YuvPicture& a, const YuvPicture& b) {
  return a.layout == b.layout && a.width == b.width && a.height == b.height && a.rowBytes == b.rowBytes;
}

}  // namespace

struct YuvConversions::Slot {
  YuvPicture picture;
  BgrToYuv converter;
  std::shared_ptr<PictureBuffer> buffer;  // the latest picture made
  std::uint64_t frame = 0;                // the frame it shows
  bool failed = false;
};

YuvConversions::YuvConversions() = default;
YuvConversions::~YuvConversions() = default;

std::shared_ptr<const PictureBuffer> YuvConversions::Picture(const CameraFrameFormat& format,
                                                             const std::uint8_t* frame, const YuvPicture& picture) {
  Slot* slot = nullptr;
  for (const auto& candidate : m_slots) {
    if (SamePicture(candidate->picture, picture)) slot = candidate.get();
  }
  if (slot == nullptr) {
    // Pictures no sink asked for lately (an earlier size) are let go.
    std::erase_if(m_slots, [this](const auto& old) { return old->frame + 64 < m_frame; });
    m_slots.push_back(std::make_unique<Slot>());
    slot = m_slots.back().get();
    slot->picture = picture;
  }
  if (slot->frame == m_frame) return slot->failed ? nullptr : slot->buffer;
  slot->frame = m_frame;
  // Someone still reads the last one: this frame gets a buffer of its own.
  if (!slot->buffer || slot->buffer.use_count() > 1) slot->buffer = std::make_shared<PictureBuffer>();
  slot->buffer->resize(picture.Bytes());
  slot->failed = !slot->converter.Convert(format, frame, picture, slot->buffer->data());
  return slot->failed ? nullptr : slot->buffer;
}
