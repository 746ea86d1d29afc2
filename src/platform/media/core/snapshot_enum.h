#pragma once
// Enumerators over a list taken when the enumerator is made (pins of a
// filter, types of a pin, filters of a graph, devices of a category). Each
// element handed out is a new reference or a task-allocated copy.

#include <memory>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/media/core/com_object.h"
#include "platform/media/core/media_type_value.h"

namespace vexmira::media {

// `Interface` is an IEnumX with Next/Skip/Reset/Clone over `Element` (a
// pointer type); `Stored` is how the list keeps one; `HandOutElement`
// turns a stored one into an element the caller owns.
template <typename Interface, typename Element, typename Stored, Element (*HandOutElement)(const Stored&)>
class SnapshotEnum final : public ComObject<Interface> {
 public:
  using List = std::vector<Stored>;

  static ComPtr<Interface> Create(List items) {
    return ComPtr<Interface>::Adopt(new SnapshotEnum(std::make_shared<const List>(std::move(items)), 0));
  }

  HRESULT QueryInterface(REFIID iid, void** object) override { return AnswerInterface<Interface>(this, iid, object); }

  HRESULT Next(ULONG count, Element* out, ULONG* fetched) override {
    if (out == nullptr || (count > 1 && fetched == nullptr)) return E_POINTER;
    ULONG given = 0;
    while (given < count && m_next < m_items->size()) out[given++] = HandOutElement((*m_items)[m_next++]);
    if (fetched != nullptr) *fetched = given;
    return given == count ? S_OK : S_FALSE;
  }

  HRESULT Skip(ULONG count) override {
    const std::size_t left = m_items->size() - m_next;
    m_next += std::min<std::size_t>(count, left);
    return count <= left ? S_OK : S_FALSE;
  }

  HRESULT Reset() override {
    m_next = 0;
    return S_OK;
  }

  HRESULT Clone(Interface** copy) override {
    if (copy == nullptr) return E_POINTER;
    *copy = new SnapshotEnum(m_items, m_next);
    return S_OK;
  }

 private:
  SnapshotEnum(std::shared_ptr<const List> items, std::size_t next) : m_items(std::move(items)), m_next(next) {}

  std::shared_ptr<const List> m_items;
  std::size_t m_next;
};

template <typename T>
T* HandOutReference(const ComPtr<T>& item) {
  T* pointer = item.Get();
  if (pointer != nullptr) pointer->AddRef();
  return pointer;
}

inline AM_MEDIA_TYPE* HandOutType(const MediaType& type) { return type.TaskCopy(); }

}  // namespace vexmira::media
