#pragma once
// CSampleGrabberCB: the frame callback the capture and playback graphs
// install on their sample grabber (buffer mode). For every video frame it
// adjusts the RGB24 pixels in place through the owner's AdjustmentTables,
// then hands the same buffer to the virtual camera.
//
// There is one for the whole program (Instance()); it is never counted or
// freed, so AddRef and Release only return constants.
//
// Threads: Configure on the window thread, before the callback is
// installed on a grabber and never while that graph runs. BufferCB and
// SampleCB on the graph's streaming thread, one frame at a time (not
// reentrant). QueryInterface, AddRef and Release on any thread.

#include <cstdint>

#include "frames/frame_callback_owner.h"
#include "frames/virtual_camera_channel.h"
#include "platform/media/isample_grabber_cb.h"

class CSampleGrabberCB final : public ISampleGrabberCB {
 public:
  CSampleGrabberCB() = default;
  CSampleGrabberCB(const CSampleGrabberCB&) = delete;
  CSampleGrabberCB& operator=(const CSampleGrabberCB&) = delete;
  ~CSampleGrabberCB() = default;

  // The program's callback object.
  static CSampleGrabberCB& Instance();

  // A new graph: the frame size of the grabber's connected format (height
  // negative for top-down rows) and the window that owns the graph. The
  // format block goes to the virtual camera again with the next frame.
  void Configure(std::int32_t width, std::int32_t height, FrameCallbackOwner* owner);

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }

  // Not used: the grabber is set to call BufferCB.
  HRESULT SampleCB(double sampleTime, IMediaSample* sample) override;
  // Adjusts width x height packed pixels from the start of `buffer` (only
  // those wholly inside `bufferLength` bytes; none when width x height is
  // zero or negative), then returns the virtual camera hand-off's result.
  HRESULT BufferCB(double sampleTime, BYTE* buffer, LONG bufferLength) override;

  std::int32_t Width() const { return m_width; }
  std::int32_t Height() const { return m_height; }
  bool FormatSent() const { return m_channel.FormatSent(); }

 private:
  std::int32_t m_width = 0;
  std::int32_t m_height = 0;
  FrameCallbackOwner* m_owner = nullptr;
  VirtualCameraChannel m_channel;
};
