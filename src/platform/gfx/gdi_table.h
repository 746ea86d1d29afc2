#pragma once
// The process-wide table of live graphics objects and device contexts
// (private to the 2D layer). It owns every object, answers whether a handle
// is live, and keeps count of the contexts that hold each object so that
// deleting a selected object waits until the last context lets go.

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/gfx/gdi_handles.h"

class DeviceContext;

class GdiTable {
 public:
  static GdiTable& Instance();

  // Takes ownership and returns the handle. Stock objects are never deleted.
  template <typename T>
  T* Add(std::unique_ptr<T> object, bool stock = false) {
    T* handle = object.get();
    AddObject(std::unique_ptr<gdi::Object>(std::move(object)), stock);
    return handle;
  }
  DeviceContext* AddDc(std::unique_ptr<DeviceContext> dc);

  // The live object of type T behind `handle`, or null.
  template <typename T>
  T* Find(const void* handle) {
    gdi::Object* object = FindObject(handle);
    return object && object->Kind() == T::kKind ? static_cast<T*>(object) : nullptr;
  }
  gdi::Object* FindObject(const void* handle);
  DeviceContext* FindDc(const void* handle);

  bool DeleteObject(gdi::Object* object);
  bool DeleteDc(DeviceContext* dc);

  // A context starts holding `object`. A bitmap can be held by one context
  // only: false when another holds it.
  bool Hold(gdi::Object* object, const DeviceContext* holder);
  // A context lets go of `object`; a deleted object goes once nothing holds it.
  void LetGo(gdi::Object* object);

 private:
  struct Entry {
    std::unique_ptr<gdi::Object> object;
    bool stock = false;
    bool deletePending = false;
    int holds = 0;
    const DeviceContext* holder = nullptr;
  };

  void AddObject(std::unique_ptr<gdi::Object> object, bool stock);

  std::mutex m_mutex;
  std::unordered_map<const void*, Entry> m_objects;
  std::unordered_map<const void*, std::unique_ptr<DeviceContext>> m_dcs;
};
