#pragma once
// Reference counting for objects that implement interfaces. A class derives
// from RefCounted<Interfaces...> and lists the interface ids it answers in
// QueryInterface through its own override. The count is atomic: references
// may be taken and dropped on streaming threads.

#include <atomic>

#include "platform/com/unknown.h"

class RefCount {
 public:
  ULONG Increment() { return m_count.fetch_add(1, std::memory_order_relaxed) + 1; }
  // Returns the count after the decrement; 0 means the caller must delete.
  ULONG Decrement() { return m_count.fetch_sub(1, std::memory_order_acq_rel) - 1; }
  ULONG Value() const { return m_count.load(std::memory_order_relaxed); }

 private:
  std::atomic<ULONG> m_count{1};
};

// Implements AddRef and Release for `Base` (an interface or chain of them).
// New objects start with a count of 1, owned by their creator.
template <typename Base>
class RefCounted : public Base {
 public:
  ULONG AddRef() override { return m_refs.Increment(); }
  ULONG Release() override {
    const ULONG left = m_refs.Decrement();
    if (left == 0) delete this;
    return left;
  }

 protected:
  RefCounted() = default;
  virtual ~RefCounted() = default;

 private:
  RefCount m_refs;
};

// Answers QueryInterface for `self` when `iid` is one of `Interfaces`.
template <typename... Interfaces, typename Self>
HRESULT QueryInterfaceOf(Self* self, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  void* found = nullptr;
  ((found == nullptr && iid == IID_OF<Interfaces>() ? (found = static_cast<Interfaces*>(self)) : nullptr), ...);
  if (found == nullptr) {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  self->AddRef();
  *object = found;
  return S_OK;
}
