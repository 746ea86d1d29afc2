#pragma once
// Wide strings at the interfaces: fixed name arrays, task-allocated copies
// and zero-terminated views.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/base/win_types.h"

namespace vexmira::media {

// Copies `text` into `out` (cut to fit, always terminated).
void CopyToArray(std::u16string_view text, WCHAR* out, std::size_t capacity);

template <std::size_t N>
void CopyToArray(std::u16string_view text, WCHAR (&out)[N]) {
  CopyToArray(text, out, N);
}

// A task-allocated zero-terminated copy, or null when memory runs out.
WCHAR* TaskString(std::u16string_view text);

// The text of a zero-terminated wide string; empty for null.
std::u16string_view WideView(const WCHAR* text);

}  // namespace vexmira::media
