/*
 * Implements the single frame callback. Configure stores the frame size and owner and resets the
 * virtual camera channel, so its next send announces the format again; each BufferCB adjusts the
 * frame in place and then forwards it.
 */
#include "frames/sample_grabber_cb.h"

#include <algorithm>

#include "frames/adjustment_tables.h"

CSampleGrabberCB& CSampleGrabberCB::Instance() {
  // The function-local static is built on the first call and lives until the program exits.
  static CSampleGrabberCB instance;
  return instance;
}

void CSampleGrabberCB::Configure(std::int32_t width, std::int32_t height, FrameCallbackOwner* owner) {
  m_width = width;
  m_height = height;
  m_owner = owner;
  m_channel.Reset(width, height);
}

HRESULT CSampleGrabberCB::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (iid == IID_ISampleGrabberCB || iid == IID_IUnknown) {
    *object = static_cast<ISampleGrabberCB*>(this);
    return S_OK;
  }
  return E_NOINTERFACE;
}

HRESULT CSampleGrabberCB::SampleCB(double, IMediaSample*) { return S_OK; }

HRESULT CSampleGrabberCB::BufferCB(double, BYTE* buffer, LONG bufferLength) {
  if (m_owner == nullptr) return S_OK;
  const AdjustmentTables* tables = m_owner->FrameAdjustmentTables();
  // The product is computed in 64 bits so it cannot overflow. A negative height makes it negative
  // and skips the adjustment.
  const std::int64_t framePixels = std::int64_t{m_width} * m_height;
  if (tables != nullptr && buffer != nullptr && framePixels > 0 && bufferLength > 0) {
    // Only whole pixels inside the buffer are adjusted: a 640 x 480 frame is 307200 pixels, but a
    // 900000-byte buffer holds 300000, so 300000 are adjusted.
    const std::int64_t pixels = std::min<std::int64_t>(framePixels, bufferLength / 3);
    tables->AdjustPixels(buffer, static_cast<std::size_t>(pixels));
  }
  // The frame is forwarded even when no adjustment ran.
  return m_channel.Send(m_owner->FrameVirtualCamera(), buffer, bufferLength);
}
