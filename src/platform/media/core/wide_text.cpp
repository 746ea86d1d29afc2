/*
 * Moves wide text across interface boundaries: bounded copies into fixed arrays, task-allocated
 * copies that the caller frees, and views that tolerate null.
 */
#include "platform/media/core/wide_text.h"

#include <algorithm>
#include <cstring>

#include "platform/com/task_memory.h"

namespace vexmira::media {

void CopyToArray(std::u16string_view text, WCHAR* out, std::size_t capacity) {
  if (capacity == 0) return;
  // One slot is kept for the terminator; 10 characters copied into a capacity of 8 keep 7.
  const std::size_t count = std::min(text.size(), capacity - 1);
  std::copy_n(text.data(), count, out);
  out[count] = 0;
}

WCHAR* TaskString(std::u16string_view text) {
  // The extra character is the terminator; empty text gives a one-character block holding zero.
  auto* copy = static_cast<WCHAR*>(CoTaskMemAlloc((text.size() + 1) * sizeof(WCHAR)));
  if (copy == nullptr) return nullptr;
  std::copy(text.begin(), text.end(), copy);
  copy[text.size()] = 0;
  return copy;
}

std::u16string_view WideView(const WCHAR* text) {
  return text != nullptr ? std::u16string_view(text) : std::u16string_view();
}

}  // namespace vexmira::media
