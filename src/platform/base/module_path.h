#pragma once
// The running executable's full path.

#include "platform/base/win_types.h"

using HMODULE = void*;

// Copies the executable's path (only a null module is supported) into
// `buffer`, always terminated. Returns the characters copied; a path that does
// not fit is cut to size - 1 characters, size is returned and the last error is
// ERROR_INSUFFICIENT_BUFFER. Returns 0 on failure.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
