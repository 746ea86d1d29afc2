#pragma once
// The part of IMediaSeeking that every seekable source of ours answers the
// same way: positions in media time (100 ns units) only, absolute and
// relative seeks both ways, normal rate only, no preroll, the stop position
// being the end. A source derives from this and answers the three questions
// only it knows: how long it is, where it is, and how to move.

#include "platform/media/graph_interfaces.h"

namespace vexmira::media {

class MediaTimeSeeking : public IMediaSeeking {
 public:
  HRESULT GetCapabilities(DWORD* capabilities) override;
  HRESULT CheckCapabilities(DWORD* capabilities) override;
  HRESULT IsFormatSupported(const GUID* format) override;
  HRESULT QueryPreferredFormat(GUID* format) override;
  HRESULT GetTimeFormat(GUID* format) override;
  HRESULT IsUsingTimeFormat(const GUID* format) override;
  HRESULT SetTimeFormat(const GUID* format) override;
  HRESULT GetStopPosition(LONGLONG* stop) override;
  HRESULT ConvertTimeFormat(LONGLONG* target, const GUID* targetFormat, LONGLONG source,
                            const GUID* sourceFormat) override;
  HRESULT GetPositions(LONGLONG* current, LONGLONG* stop) override;
  HRESULT GetAvailable(LONGLONG* earliest, LONGLONG* latest) override;
  HRESULT SetRate(double rate) override;
  HRESULT GetRate(double* rate) override;
  HRESULT GetPreroll(LONGLONG* preroll) override;

 protected:
  MediaTimeSeeking() = default;
  ~MediaTimeSeeking() = default;
};

}  // namespace vexmira::media
