#pragma once
// The callback interface of the sample grabber: the grabber calls it for
// every sample that passes, on the graph's streaming thread, synchronously
// (the sample waits until the call returns). SampleCB receives the media
// sample itself, BufferCB a pointer to the sample's bytes and their count;
// the grabber is told which of the two to call.

#include "platform/base/win_types.h"
#include "platform/com/unknown.h"

struct IMediaSample;

inline constexpr IID IID_ISampleGrabberCB{0x0579154A, 0x2B53, 0x4994, {0xB0, 0xD0, 0xE7, 0x73, 0x14, 0x8E, 0xFF, 0x85}};

struct ISampleGrabberCB : IUnknown {
  // `sampleTime` in seconds. The sample stays owned by the grabber.
  virtual HRESULT SampleCB(double sampleTime, IMediaSample* sample) = 0;
  // `buffer` holds `bufferLength` bytes and may be changed in place; it is
  // only valid during the call.
  virtual HRESULT BufferCB(double sampleTime, BYTE* buffer, LONG bufferLength) = 0;

 protected:
  ~ISampleGrabberCB() = default;
};
VEXMIRA_DECLARE_IID(ISampleGrabberCB, IID_ISampleGrabberCB);
