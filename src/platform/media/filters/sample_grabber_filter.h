#pragma once
// The sample grabber: passes every sample through unchanged in type, after
// handing it to the application's callback on the streaming thread. The
// callback may change the bytes in place; the sample goes downstream when
// the callback has returned.

#include <mutex>
#include <optional>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/media/filters/transform_filter.h"
#include "platform/media/sample_grabber.h"

namespace vexmira::media {

class SampleGrabberFilter final : public TransformFilter, public ISampleGrabber {
 public:
  SampleGrabberFilter();
  VEXMIRA_FILTER_UNKNOWN

  HRESULT SetOneShot(BOOL oneShot) override;
  HRESULT SetMediaType(const AM_MEDIA_TYPE* type) override;
  HRESULT GetConnectedMediaType(AM_MEDIA_TYPE* type) override;
  HRESULT SetBufferSamples(BOOL buffer) override;
  HRESULT GetCurrentBuffer(LONG* bufferSize, LONG* buffer) override;
  HRESULT GetCurrentSample(IMediaSample** sample) override;
  HRESULT SetCallback(ISampleGrabberCB* callback, LONG method) override;

 protected:
  HRESULT QueryFilterInterface(REFIID iid, void** object) override;
  HRESULT CheckInputType(const MediaType& type) override;
  MediaType OutputTypeFor(const MediaType& input) override { return input; }
  HRESULT ProcessSample(IMediaSample* sample) override;
  HRESULT OnPause(FILTER_STATE from) override;

 private:
  HRESULT CallBack(IMediaSample* sample);

  std::mutex m_settingsMutex;  // the accepted type, flags and the kept sample
  std::optional<MediaType> m_accepted;
  bool m_oneShot = false;
  bool m_bufferSamples = false;
  bool m_shotTaken = false;
  std::vector<BYTE> m_kept;
  bool m_haveKept = false;

  std::mutex m_callbackMutex;  // held while the callback runs
  ComPtr<ISampleGrabberCB> m_callback;
  LONG m_method = 0;
};

}  // namespace vexmira::media
