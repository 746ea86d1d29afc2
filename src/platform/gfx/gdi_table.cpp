#include "platform/gfx/gdi_table.h"

#include "platform/gfx/device_context_impl.h"

GdiTable& GdiTable::Instance() {
  // Never destroyed: objects may be released from other static destructors.
  static GdiTable* table = new GdiTable;
  return *table;
}

void GdiTable::AddObject(std::unique_ptr<gdi::Object> object, bool stock) {
  std::lock_guard lock(m_mutex);
  const void* key = object.get();
  Entry entry;
  entry.object = std::move(object);
  entry.stock = stock;
  m_objects.emplace(key, std::move(entry));
}

DeviceContext* GdiTable::AddDc(std::unique_ptr<DeviceContext> dc) {
  std::lock_guard lock(m_mutex);
  DeviceContext* handle = dc.get();
  m_dcs.emplace(static_cast<const void*>(static_cast<gdi::DcHandle*>(handle)), std::move(dc));
  return handle;
}

gdi::Object* GdiTable::FindObject(const void* handle) {
  if (!handle) return nullptr;
  std::lock_guard lock(m_mutex);
  const auto it = m_objects.find(handle);
  return it == m_objects.end() ? nullptr : it->second.object.get();
}

DeviceContext* GdiTable::FindDc(const void* handle) {
  if (!handle) return nullptr;
  std::lock_guard lock(m_mutex);
  const auto it = m_dcs.find(handle);
  return it == m_dcs.end() ? nullptr : it->second.get();
}

bool GdiTable::DeleteObject(gdi::Object* object) {
  std::unique_ptr<gdi::Object> doomed;
  {
    std::lock_guard lock(m_mutex);
    const auto it = m_objects.find(object);
    if (it == m_objects.end()) return false;
    Entry& entry = it->second;
    if (entry.stock) return true;
    if (entry.holds > 0) {
      entry.deletePending = true;
      return true;
    }
    doomed = std::move(entry.object);
    m_objects.erase(it);
  }
  return true;  // `doomed` is destroyed outside the lock
}

bool GdiTable::DeleteDc(DeviceContext* dc) {
  std::unique_ptr<DeviceContext> doomed;
  {
    std::lock_guard lock(m_mutex);
    const auto it = m_dcs.find(static_cast<const void*>(static_cast<gdi::DcHandle*>(dc)));
    if (it == m_dcs.end()) return false;
    doomed = std::move(it->second);
    m_dcs.erase(it);
  }
  // The context lets go of its objects as it is destroyed, outside the lock.
  return true;
}

bool GdiTable::Hold(gdi::Object* object, const DeviceContext* holder) {
  std::lock_guard lock(m_mutex);
  const auto it = m_objects.find(object);
  if (it == m_objects.end()) return false;
  Entry& entry = it->second;
  const bool exclusive = object->Kind() == gdi::ObjectKind::Bitmap && !entry.stock;
  if (exclusive && entry.holds > 0 && entry.holder != holder) return false;
  ++entry.holds;
  entry.holder = holder;
  return true;
}

void GdiTable::LetGo(gdi::Object* object) {
  std::unique_ptr<gdi::Object> doomed;
  {
    std::lock_guard lock(m_mutex);
    const auto it = m_objects.find(object);
    if (it == m_objects.end()) return;
    Entry& entry = it->second;
    if (entry.holds > 0) --entry.holds;
    if (entry.holds > 0) return;
    entry.holder = nullptr;
    if (!entry.deletePending) return;
    doomed = std::move(entry.object);
    m_objects.erase(it);
  }
}
