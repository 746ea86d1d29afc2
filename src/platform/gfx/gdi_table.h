#pragma once
// The process-wide table of live graphics objects and device contexts
// (private to the 2D layer). It owns every object, makes and checks the
// handles (a slot and a generation, see gdi_handles.h), and keeps count of
// the contexts that hold each object so that deleting a selected object waits
// until the last context lets go.

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/gfx/gdi_handles.h"
#include "platform/gfx/gdi_objects.h"

class DeviceContext;

class GdiTable {
 public:
  static GdiTable& Instance();

  // Takes ownership and returns the new handle. Stock objects are never deleted.
  template <typename T>
  typename T::HandleType Add(std::unique_ptr<T> object, bool stock = false) {
    return static_cast<typename T::HandleType>(AddObject(std::move(object), stock));
  }
  HDC AddDc(std::unique_ptr<DeviceContext> dc);

  // The live object of type T behind `handle`, or null.
  template <typename T>
  T* Find(const void* handle) {
    GdiObject* object = FindObject(handle);
    return object && object->Kind() == T::kKind ? static_cast<T*>(object) : nullptr;
  }
  GdiObject* FindObject(const void* handle);
  DeviceContext* FindDc(const void* handle);

  // Deletes the object behind `handle` (later, if a context holds it); false
  // for a handle that is not live. Stock objects stay.
  bool DeleteObject(const void* handle);
  bool DeleteDc(const void* handle);

  // A context starts holding `object`. A bitmap can be held by one context
  // only: false when another holds it.
  bool Hold(GdiObject* object, const DeviceContext* holder);
  // A context lets go of `object`; a deleted object goes once nothing holds it.
  void LetGo(GdiObject* object);

 private:
  struct Entry {
    std::unique_ptr<GdiObject> object;
    bool stock = false;
    bool deletePending = false;
    int holds = 0;
    const DeviceContext* holder = nullptr;
  };
  // Slots of one kind of handle: a slot's generation counts the objects it
  // has held; free slots are reused oldest first.
  template <typename Item>
  struct Slots {
    struct Slot {
      std::uint64_t generation = 0;
      bool live = false;
      Item item{};
    };
    std::vector<Slot> slots;
    std::deque<std::uint32_t> free;
  };

  HGDIOBJ AddObject(std::unique_ptr<GdiObject> object, bool stock);
  Entry* LiveEntry(const void* handle);
  template <typename Item>
  static const void* Place(Slots<Item>& slots, std::uint64_t space, Item item);
  template <typename Item>
  static typename Slots<Item>::Slot* Lookup(Slots<Item>& slots, std::uint64_t space, const void* handle);
  template <typename Item>
  static void Retire(Slots<Item>& slots, std::uint64_t space, const void* handle);

  std::mutex m_mutex;
  Slots<Entry> m_objects;
  Slots<std::unique_ptr<DeviceContext>> m_dcs;
};
