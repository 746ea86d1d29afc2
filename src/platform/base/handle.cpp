/*
 * Closes a handle by deleting its KernelObject through the virtual destructor; a null handle sets
 * ERROR_INVALID_HANDLE and returns FALSE.
 */
#include "platform/base/handle.h"

#include "platform/base/last_error.h"

BOOL CloseHandle(HANDLE handle) {
  if (handle == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  delete handle;
  return TRUE;
}
