/*
 * Implements the IMediaSeeking members answered the same way for every source: media time only,
 * rate 1.0 only, no preroll, and a stop position equal to the duration. Members that need the
 * source's length or position call GetDuration and GetCurrentPosition in the derived source.
 */
#include "platform/media/filters/media_time_seeking.h"

namespace vexmira::media {

HRESULT MediaTimeSeeking::GetCapabilities(DWORD* capabilities) {
  if (capabilities == nullptr) return E_POINTER;
  *capabilities = AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanSeekForwards | AM_SEEKING_CanSeekBackwards |
                  AM_SEEKING_CanGetCurrentPos | AM_SEEKING_CanGetStopPos | AM_SEEKING_CanGetDuration;
  return S_OK;
}

// For example, a request for absolute seeking plus a bit outside ours keeps only the absolute bit
// and returns S_FALSE. A request with no bit of ours returns E_FAIL.
HRESULT MediaTimeSeeking::CheckCapabilities(DWORD* capabilities) {
  if (capabilities == nullptr) return E_POINTER;
  DWORD ours = 0;
  GetCapabilities(&ours);
  const DWORD asked = *capabilities;
  *capabilities &= ours;
  if (*capabilities == asked) return S_OK;
  return *capabilities != 0 ? S_FALSE : E_FAIL;
}

HRESULT MediaTimeSeeking::IsFormatSupported(const GUID* format) {
  if (format == nullptr) return E_POINTER;
  return *format == TIME_FORMAT_MEDIA_TIME ? S_OK : S_FALSE;
}

HRESULT MediaTimeSeeking::QueryPreferredFormat(GUID* format) {
  if (format == nullptr) return E_POINTER;
  *format = TIME_FORMAT_MEDIA_TIME;
  return S_OK;
}

HRESULT MediaTimeSeeking::GetTimeFormat(GUID* format) { return QueryPreferredFormat(format); }

HRESULT MediaTimeSeeking::IsUsingTimeFormat(const GUID* format) { return IsFormatSupported(format); }

HRESULT MediaTimeSeeking::SetTimeFormat(const GUID* format) {
  if (format == nullptr) return E_POINTER;
  return *format == TIME_FORMAT_MEDIA_TIME ? S_OK : E_INVALIDARG;
}

// The stop position is always the duration.
HRESULT MediaTimeSeeking::GetStopPosition(LONGLONG* stop) { return GetDuration(stop); }

HRESULT MediaTimeSeeking::ConvertTimeFormat(LONGLONG* target, const GUID* targetFormat, LONGLONG source,
                                            const GUID* sourceFormat) {
  if (target == nullptr) return E_POINTER;
  // A null format counts as media time.
  const bool sameFormats = (targetFormat == nullptr || *targetFormat == TIME_FORMAT_MEDIA_TIME) &&
                           (sourceFormat == nullptr || *sourceFormat == TIME_FORMAT_MEDIA_TIME);
  if (!sameFormats) return E_INVALIDARG;
  *target = source;
  return S_OK;
}

HRESULT MediaTimeSeeking::GetPositions(LONGLONG* current, LONGLONG* stop) {
  // Failures of the getters are ignored, and S_OK is always returned.
  if (current != nullptr) GetCurrentPosition(current);
  if (stop != nullptr) GetStopPosition(stop);
  return S_OK;
}

HRESULT MediaTimeSeeking::GetAvailable(LONGLONG* earliest, LONGLONG* latest) {
  // The earliest available position is 0 and the latest is the duration.
  if (earliest != nullptr) *earliest = 0;
  if (latest != nullptr) GetDuration(latest);
  return S_OK;
}

// Only the normal rate is accepted.
HRESULT MediaTimeSeeking::SetRate(double rate) { return rate == 1.0 ? S_OK : E_NOTIMPL; }

HRESULT MediaTimeSeeking::GetRate(double* rate) {
  if (rate == nullptr) return E_POINTER;
  *rate = 1.0;
  return S_OK;
}

HRESULT MediaTimeSeeking::GetPreroll(LONGLONG* preroll) {
  if (preroll == nullptr) return E_POINTER;
  *preroll = 0;
  return S_OK;
}

}  // namespace vexmira::media
