#pragma once
// The sample grabber: a pass-through filter that hands each sample to an
// application callback (ISampleGrabberCB) on the streaming thread, and can
// keep a copy of the last one. SetMediaType restricts what it connects
// with; GUID_NULL fields of that type match anything. Video reaches it with
// RGB rows bottom-up (a positive height): it refuses top-down RGB, so the
// graph puts a converter in front of such a source.

#include "platform/media/filter_interfaces.h"
#include "platform/media/isample_grabber_cb.h"

struct ISampleGrabber : IUnknown {
  // After one sample, stop passing samples and report EC_COMPLETE.
  virtual HRESULT SetOneShot(BOOL oneShot) = 0;
  virtual HRESULT SetMediaType(const AM_MEDIA_TYPE* type) = 0;
  // The type of the input connection; the caller frees it with FreeMediaType.
  // VFW_E_NOT_CONNECTED before a connection.
  virtual HRESULT GetConnectedMediaType(AM_MEDIA_TYPE* type) = 0;
  virtual HRESULT SetBufferSamples(BOOL buffer) = 0;
  // With a null buffer, the size of the kept sample; else copies it when
  // `*bufferSize` is large enough (E_OUTOFMEMORY when not).
  virtual HRESULT GetCurrentBuffer(LONG* bufferSize, LONG* buffer) = 0;
  virtual HRESULT GetCurrentSample(IMediaSample** sample) = 0;
  // `method` 0: SampleCB, 1: BufferCB. A null callback stops the calls; it
  // returns after a call under way has returned. The grabber holds a
  // reference to the callback while it is set.
  virtual HRESULT SetCallback(ISampleGrabberCB* callback, LONG method) = 0;

 protected:
  ~ISampleGrabber() = default;
};

inline constexpr IID IID_ISampleGrabber{0x6b652fff, 0x11fe, 0x4fce, {0x92, 0xad, 0x02, 0x66, 0xb5, 0xd7, 0xc7, 0x8f}};
VEXMIRA_DECLARE_IID(ISampleGrabber, IID_ISampleGrabber);
