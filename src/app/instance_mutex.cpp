/*
 * Takes a named mutex at start-up and reports whether another process created it first; Close or
 * the destructor releases the kept handle.
 */
#include "app/instance_mutex.h"

#include "platform/base/last_error.h"
#include "platform/base/named_mutex.h"

bool CInstanceMutex::HeldByAnotherInstance(const char* name) {
  m_hMutex = nullptr;
  HANDLE handle = CreateMutexA(nullptr, TRUE, name);
  // The error code tells an existing mutex apart from a new one; that handle is closed at once, so
  // a losing instance keeps nothing.
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(handle);
    return true;
  }
  m_hMutex = handle;
  return false;
}

void CInstanceMutex::Close() {
  if (m_hMutex != nullptr) {
    CloseHandle(m_hMutex);
    m_hMutex = nullptr;
  }
}
