/*
 * Defines HRESULT as a signed 32-bit value and names the status codes as unsigned bit patterns
 * passed through MakeResult. SUCCEEDED and FAILED test only the sign, so each code here written as
 * 0x8... fails and each written as 0x0... succeeds. HRESULT_FROM_WIN32 folds a Win32 error into
 * the same form.
 */
#pragma once
// Status codes: 32-bit signed, negative for failure, S_OK (0) for success
// and S_FALSE (1) for success with nothing done.

#include "platform/base/win_types.h"

using HRESULT = std::int32_t;

// A value above INT32_MAX converts to the matching negative value, as C++20 defines the
// conversion. So 0x80004005u reads as negative and FAILED holds for it.
constexpr HRESULT MakeResult(std::uint32_t bits) { return static_cast<HRESULT>(bits); }

inline constexpr HRESULT S_OK = 0;
// S_FALSE is nonnegative, so SUCCEEDED holds for it; a caller that must tell it apart from S_OK
// has to compare with it directly.
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = MakeResult(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = MakeResult(0x80004002u);
inline constexpr HRESULT E_POINTER = MakeResult(0x80004003u);
inline constexpr HRESULT E_ABORT = MakeResult(0x80004004u);
inline constexpr HRESULT E_FAIL = MakeResult(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = MakeResult(0x8000FFFFu);
inline constexpr HRESULT E_ACCESSDENIED = MakeResult(0x80070005u);
inline constexpr HRESULT E_HANDLE = MakeResult(0x80070006u);
inline constexpr HRESULT E_OUTOFMEMORY = MakeResult(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = MakeResult(0x80070057u);
inline constexpr HRESULT CO_E_NOTINITIALIZED = MakeResult(0x800401F0u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = MakeResult(0x80040154u);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = MakeResult(0x80040110u);

// Media framework codes.
inline constexpr HRESULT VFW_S_NOPREVIEWPIN = MakeResult(0x0004027Eu);
inline constexpr HRESULT VFW_E_NOT_CONNECTED = MakeResult(0x80040209u);
inline constexpr HRESULT VFW_E_CANNOT_CONNECT = MakeResult(0x80040217u);
inline constexpr HRESULT VFW_E_CANNOT_RENDER = MakeResult(0x80040218u);
inline constexpr HRESULT VFW_E_NOT_FOUND = MakeResult(0x80040216u);
inline constexpr HRESULT VFW_E_WRONG_STATE = MakeResult(0x80040227u);
inline constexpr HRESULT VFW_E_INVALIDMEDIATYPE = MakeResult(0x80040200u);
inline constexpr HRESULT VFW_E_NO_INTERFACE = MakeResult(0x80040215u);
inline constexpr HRESULT VFW_E_ALREADY_CONNECTED = MakeResult(0x80040204u);
inline constexpr HRESULT VFW_E_NO_ACCEPTABLE_TYPES = MakeResult(0x80040207u);
inline constexpr HRESULT VFW_E_INVALID_DIRECTION = MakeResult(0x80040208u);
inline constexpr HRESULT VFW_E_NOT_STOPPED = MakeResult(0x80040224u);
inline constexpr HRESULT VFW_E_BUFFER_OVERFLOW = MakeResult(0x8004020Du);
inline constexpr HRESULT VFW_E_MEDIA_TIME_NOT_SET = MakeResult(0x80040251u);
inline constexpr HRESULT VFW_E_TYPE_NOT_ACCEPTED = MakeResult(0x8004022Au);
inline constexpr HRESULT VFW_E_DUPLICATE_NAME = MakeResult(0x8004022Du);
// The _S_ codes have the sign bit clear and count as success. VFW_S_DUPLICATE_NAME has the same
// low bits as VFW_E_DUPLICATE_NAME and differs from it only in the sign bit.
inline constexpr HRESULT VFW_S_DUPLICATE_NAME = MakeResult(0x0004022Du);
inline constexpr HRESULT VFW_E_TIMEOUT = MakeResult(0x8004022Eu);
inline constexpr HRESULT VFW_S_STATE_INTERMEDIATE = MakeResult(0x00040237u);
inline constexpr HRESULT VFW_S_PARTIAL_RENDER = MakeResult(0x00040242u);
inline constexpr HRESULT VFW_E_NOT_IN_GRAPH = MakeResult(0x8004025Fu);
inline constexpr HRESULT VFW_E_UNSUPPORTED_STREAM = MakeResult(0x80040265u);
inline constexpr HRESULT VFW_S_CANT_CUE = MakeResult(0x00040268u);
// These two have the 0x8007 top half, the same bits HRESULT_FROM_WIN32 gives for 0x490 and 0x492.
inline constexpr HRESULT E_PROP_ID_UNSUPPORTED = MakeResult(0x80070490u);
inline constexpr HRESULT E_PROP_SET_UNSUPPORTED = MakeResult(0x80070492u);

// Win32 error codes carried as status codes.
constexpr HRESULT HRESULT_FROM_WIN32(DWORD error) {
  // Keeps only the low 16 bits and sets 0x80070000. So 5 gives 0x80070005, the value of
  // E_ACCESSDENIED, and 0x57 gives E_INVALIDARG. Higher bits are dropped, so 0x10005 also gives
  // 0x80070005. Zero stays S_OK instead of becoming 0x80070000.
  return error == 0 ? S_OK : MakeResult((error & 0x0000FFFFu) | 0x80070000u);
}

// Only the sign is tested, so every nonnegative value succeeds, S_FALSE included.
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }
