#pragma once
// The running executable: its module handle and its full path.

#include "platform/base/win_types.h"

using HMODULE = void*;

// The handle of a loaded module. Only the executable itself is known here
// (every resource is built into it): a null name gives its handle, which is
// never null and always the same. Any other name gives null and
// ERROR_MOD_NOT_FOUND.
HMODULE GetModuleHandleA(const char* name);

// Copies the executable's path (the module must be null or the executable's
// handle) into `buffer`, always terminated. Returns the characters copied; a
// path that does not fit is cut to size - 1 characters, size is returned and
// the last error is ERROR_INSUFFICIENT_BUFFER. Returns 0 on failure.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
