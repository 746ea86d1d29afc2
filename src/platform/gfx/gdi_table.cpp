/*
 * Keeps two slot arrays, one for graphics objects and one for device contexts, and turns a slot
 * index plus its generation into an opaque tagged pointer value. Add goes through Place, which
 * fills a free or new slot and bumps its generation. Every lookup decodes the handle and accepts
 * it only when the space bit matches, the slot is live and the generation is current, so a handle
 * kept after deletion is refused. One mutex guards both arrays, and deletions move the owner out
 * and destroy it after the lock is released. Hold and LetGo count the contexts that select an
 * object, and while that count is above zero a delete is only marked pending.
 */
#include "platform/gfx/gdi_table.h"

#include "platform/gfx/device_context_impl.h"

namespace {

// A handle's value: bit 63 set (an address no process can map, so a handle
// read as memory faults at once), bit 62 the space (objects or contexts), the
// generation in bits 28 to 61, the slot in bits 4 to 27, the low four bits clear.
constexpr std::uint64_t kTag = std::uint64_t{1} << 63;
constexpr std::uint64_t kObjectSpace = 0;
constexpr std::uint64_t kDcSpace = std::uint64_t{1} << 62;
constexpr int kIndexShift = 4;
constexpr int kGenerationShift = 28;
constexpr std::uint64_t kMaxIndex = (std::uint64_t{1} << (kGenerationShift - kIndexShift)) - 1;
// 2^34 - 1, since bits 28 to 61 give the generation 34 bits; kMaxIndex is likewise 2^24 - 1 for
// the 24 slot bits.
constexpr std::uint64_t kMaxGeneration = (std::uint64_t{1} << (62 - kGenerationShift)) - 1;

const void* Encode(std::uint64_t space, std::uint64_t index, std::uint64_t generation) {
  // Example: slot 5 at generation 1 in the object space gives 0x8000000010000050.
  const std::uint64_t value = kTag | space | (generation << kGenerationShift) | (index << kIndexShift);
  return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(value));
}

struct Decoded {
  std::uint64_t index;
  std::uint64_t generation;
};

bool Decode(const void* handle, std::uint64_t space, Decoded& decoded) {
  const auto value = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(handle));
  // Rejects a value without the tag, with the other space's bit, or with any of the low four bits
  // set; a null handle fails the tag test.
  if ((value & (kTag | kDcSpace)) != (kTag | space) || (value & ((1u << kIndexShift) - 1)) != 0) return false;
  decoded.index = (value >> kIndexShift) & kMaxIndex;
  decoded.generation = (value >> kGenerationShift) & kMaxGeneration;
  return true;
}

}  // namespace

GdiTable& GdiTable::Instance() {
  // Never destroyed: objects may be released from other static destructors.
  static GdiTable* table = new GdiTable;
  return *table;
}

template <typename Item>
const void* GdiTable::Place(Slots<Item>& slots, std::uint64_t space, Item item) {
  std::uint32_t index = 0;
  if (!slots.free.empty()) {
    index = slots.free.front();
    slots.free.pop_front();
  } else {
    // Once the slot count passes kMaxIndex no further index can be encoded, so this returns null.
    if (slots.slots.size() > kMaxIndex) return nullptr;
    index = static_cast<std::uint32_t>(slots.slots.size());
    slots.slots.emplace_back();
  }
  auto& slot = slots.slots[index];
  // Incremented before encoding, so a slot's first handle has generation 1 and each reuse of the
  // slot yields a new handle value.
  ++slot.generation;
  slot.live = true;
  slot.item = std::move(item);
  return Encode(space, index, slot.generation);
}

template <typename Item>
typename GdiTable::Slots<Item>::Slot* GdiTable::Lookup(Slots<Item>& slots, std::uint64_t space, const void* handle) {
  Decoded decoded{};
  if (!Decode(handle, space, decoded) || decoded.index >= slots.slots.size()) return nullptr;
  auto& slot = slots.slots[decoded.index];
  return slot.live && slot.generation == decoded.generation ? &slot : nullptr;
}

template <typename Item>
void GdiTable::Retire(Slots<Item>& slots, std::uint64_t space, const void* handle) {
  Decoded decoded{};
  if (!Decode(handle, space, decoded)) return;
  // Called only with a handle that LiveEntry or Lookup has just accepted, so the index is in
  // range.
  auto& slot = slots.slots[decoded.index];
  slot.live = false;
  // A slot whose generations are used up is never reused, so no handle repeats.
  if (slot.generation < kMaxGeneration) slots.free.push_back(static_cast<std::uint32_t>(decoded.index));
}

HGDIOBJ GdiTable::AddObject(std::unique_ptr<GdiObject> object, bool stock) {
  std::lock_guard lock(m_mutex);
  GdiObject* raw = object.get();
  Entry entry;
  entry.object = std::move(object);
  entry.stock = stock;
  const void* handle = Place(m_objects, kObjectSpace, std::move(entry));
  raw->m_handle = static_cast<HGDIOBJ>(const_cast<void*>(handle));
  return raw->m_handle;
}

HDC GdiTable::AddDc(std::unique_ptr<DeviceContext> dc) {
  std::lock_guard lock(m_mutex);
  DeviceContext* raw = dc.get();
  const void* handle = Place(m_dcs, kDcSpace, std::move(dc));
  raw->m_handle = static_cast<HDC>(const_cast<void*>(handle));
  return raw->m_handle;
}

GdiTable::Entry* GdiTable::LiveEntry(const void* handle) {
  auto* slot = Lookup(m_objects, kObjectSpace, handle);
  return slot != nullptr ? &slot->item : nullptr;
}

GdiObject* GdiTable::FindObject(const void* handle) {
  std::lock_guard lock(m_mutex);
  Entry* entry = LiveEntry(handle);
  return entry != nullptr ? entry->object.get() : nullptr;
}

DeviceContext* GdiTable::FindDc(const void* handle) {
  std::lock_guard lock(m_mutex);
  auto* slot = Lookup(m_dcs, kDcSpace, handle);
  return slot != nullptr ? slot->item.get() : nullptr;
}

bool GdiTable::DeleteObject(const void* handle) {
  std::unique_ptr<GdiObject> doomed;
  {
    std::lock_guard lock(m_mutex);
    Entry* entry = LiveEntry(handle);
    if (entry == nullptr) return false;
    // Deleting a stock object reports success but keeps the object.
    if (entry->stock) return true;
    if (entry->holds > 0) {
      // A held object is only marked here; the LetGo that drops the last hold destroys it.
      entry->deletePending = true;
      return true;
    }
    doomed = std::move(entry->object);
    *entry = Entry{};
    Retire(m_objects, kObjectSpace, handle);
  }
  return true;  // `doomed` is destroyed outside the lock
}

bool GdiTable::DeleteDc(const void* handle) {
  std::unique_ptr<DeviceContext> doomed;
  {
    std::lock_guard lock(m_mutex);
    auto* slot = Lookup(m_dcs, kDcSpace, handle);
    if (slot == nullptr) return false;
    // Moved out so the context is destroyed after this scope ends; releasing its objects reaches
    // LetGo, which locks the same non-recursive mutex.
    doomed = std::move(slot->item);
    Retire(m_dcs, kDcSpace, handle);
  }
  // The context lets go of its objects as it is destroyed, outside the lock.
  return true;
}

bool GdiTable::Hold(GdiObject* object, const DeviceContext* holder) {
  std::lock_guard lock(m_mutex);
  Entry* entry = LiveEntry(object->Handle());
  if (entry == nullptr || entry->object.get() != object) return false;
  // Only a non-stock bitmap is exclusive; pens, brushes, fonts and stock objects may be held by
  // several contexts, with holder recording the latest.
  const bool exclusive = object->Kind() == gdi::ObjectKind::Bitmap && !entry->stock;
  // The context that already holds the bitmap may hold it again, and each hold is counted.
  if (exclusive && entry->holds > 0 && entry->holder != holder) return false;
  ++entry->holds;
  entry->holder = holder;
  return true;
}

void GdiTable::LetGo(GdiObject* object) {
  std::unique_ptr<GdiObject> doomed;
  {
    std::lock_guard lock(m_mutex);
    const void* handle = object->Handle();
    Entry* entry = LiveEntry(handle);
    if (entry == nullptr || entry->object.get() != object) return;
    // Keeps the count from going below zero when LetGo calls outnumber Hold calls.
    if (entry->holds > 0) --entry->holds;
    if (entry->holds > 0) return;
    entry->holder = nullptr;
    // Without a pending delete the object stays live for later lookups.
    if (!entry->deletePending) return;
    doomed = std::move(entry->object);
    *entry = Entry{};
    Retire(m_objects, kObjectSpace, handle);
  }
}
