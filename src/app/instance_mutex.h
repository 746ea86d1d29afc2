#pragma once
// The single-instance guard: a named mutex held for the life of the program.

#include "platform/base/handle.h"

// The guard's name, exactly as every copy of the program spells it.
inline constexpr const char* kInstanceMutexName = "{9F9C6B58-DC05-43db-B7F4-7166B90A2D00}";

class CInstanceMutex {
 public:
  CInstanceMutex() = default;
  CInstanceMutex(const CInstanceMutex&) = delete;
  CInstanceMutex& operator=(const CInstanceMutex&) = delete;
  ~CInstanceMutex() { Close(); }

  // Takes the guard `name`. True when another instance already holds it;
  // then no handle is kept.
  // Otherwise the handle is kept (null if the mutex could not be made at all).
  bool HeldByAnotherInstance(const char* name);

  // Closes the handle, if any; the name is free again once its holder closes it.
  void Close();

  bool IsHeld() const { return m_hMutex != nullptr; }

 private:
  HANDLE m_hMutex = nullptr;
};
