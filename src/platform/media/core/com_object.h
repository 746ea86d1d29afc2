#pragma once
// Reference counting for objects that implement several interfaces at
// once. The most derived class answers QueryInterface with AnswerInterface,
// which treats IID_IUnknown as the first interface listed.

#include <atomic>
#include <tuple>
#include <type_traits>

#include "platform/com/ref_counted.h"

namespace vexmira::media {

template <typename First, typename... Rest>
class ComObject : public First, public Rest... {
 public:
  ULONG AddRef() override { return m_refs.Increment(); }
  ULONG Release() override {
    const ULONG left = m_refs.Decrement();
    if (left == 0) delete this;
    return left;
  }

 protected:
  ComObject() = default;
  virtual ~ComObject() = default;

  // The current count, for objects that reuse themselves when nobody else holds them.
  ULONG References() const { return m_refs.Value(); }

 private:
  RefCount m_refs;
};

// Answers `iid` with `self` seen as one of `Interfaces` (IUnknown as the first).
template <typename... Interfaces, typename Self>
HRESULT AnswerInterface(Self* self, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  void* found = nullptr;
  using Primary = std::tuple_element_t<0, std::tuple<Interfaces...>>;
  if (iid == IID_IUnknown) {
    found = static_cast<IUnknown*>(static_cast<Primary*>(self));
  } else {
    ((found == nullptr && iid == IID_OF<Interfaces>() ? (found = static_cast<Interfaces*>(self)) : nullptr), ...);
  }
  if (found == nullptr) {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  self->AddRef();
  *object = found;
  return S_OK;
}

// Hands out `pointer` through an out parameter with a new reference.
template <typename T>
HRESULT HandOut(T* pointer, T** out) {
  if (out == nullptr) return E_POINTER;
  *out = pointer;
  if (pointer == nullptr) return E_NOINTERFACE;
  pointer->AddRef();
  return S_OK;
}

}  // namespace vexmira::media
