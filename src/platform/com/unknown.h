#pragma once
// The root interface of every counted object: interface queries and
// reference counting. Objects delete themselves when their count reaches 0.

#include "platform/base/guid.h"
#include "platform/base/result.h"

inline constexpr IID IID_IUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct IUnknown {
  virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;  // objects are destroyed through Release, never by delete on an interface
};

// Binds an interface type to its id. Use VEXMIRA_DECLARE_IID(Interface, iid) at
// global namespace scope, after the interface.
template <typename T>
struct InterfaceId;

#define VEXMIRA_DECLARE_IID(Interface, iid)              \
  template <>                                           \
  struct InterfaceId<Interface> {                       \
    static constexpr const IID& value = iid;            \
  }

VEXMIRA_DECLARE_IID(IUnknown, IID_IUnknown);

template <typename T>
inline const IID& IID_OF() {
  return InterfaceId<T>::value;
}
