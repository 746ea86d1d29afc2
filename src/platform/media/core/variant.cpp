/*
 * Implements BSTR and VARIANT helpers on top of task memory. SysAllocStringLen writes the prefixed
 * block, SysStringLen reads the prefix back, and SysFreeString steps back over the prefix to free
 * the block, so every BSTR given to these functions must come from these allocators.
 */
#include "platform/media/variant.h"

#include <cstring>

#include "platform/com/task_memory.h"

// A BSTR points just past a 4-byte byte count and ends with a zero character.
namespace {

constexpr std::size_t kPrefix = sizeof(std::uint32_t);

}  // namespace

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  // The length counts characters; a length of 5 gives 10 bytes and a block of 4 + 10 + 2 = 16
  // bytes.
  const std::size_t bytes = static_cast<std::size_t>(length) * sizeof(OLECHAR);
  auto* block = static_cast<BYTE*>(CoTaskMemAlloc(kPrefix + bytes + sizeof(OLECHAR)));
  if (block == nullptr) return nullptr;
  // The prefix holds a count of bytes, which SysStringLen divides back into characters.
  const auto count = static_cast<std::uint32_t>(bytes);
  std::memcpy(block, &count, kPrefix);
  auto* chars = reinterpret_cast<OLECHAR*>(block + kPrefix);
  if (text != nullptr) {
    std::memcpy(chars, text, bytes);
  } else {
    // Null text gives a zero-filled string of the requested length.
    std::memset(chars, 0, bytes);
  }
  chars[length] = 0;
  return chars;
}

BSTR SysAllocString(const OLECHAR* text) {
  // Unlike SysAllocStringLen, null text here gives null rather than a string.
  if (text == nullptr) return nullptr;
  return SysAllocStringView(std::u16string_view(text));
}

BSTR SysAllocStringView(std::u16string_view text) {
  return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

void SysFreeString(BSTR text) {
  if (text == nullptr) return;
  CoTaskMemFree(reinterpret_cast<BYTE*>(text) - kPrefix);
}

UINT SysStringLen(BSTR text) {
  if (text == nullptr) return 0;
  std::uint32_t bytes = 0;
  std::memcpy(&bytes, reinterpret_cast<BYTE*>(text) - kPrefix, kPrefix);
  return bytes / sizeof(OLECHAR);
}

void VariantInit(VARIANT* value) {
  if (value == nullptr) return;
  std::memset(value, 0, sizeof(VARIANT));
  value->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* value) {
  if (value == nullptr) return E_POINTER;
  if (value->vt == VT_BSTR) SysFreeString(value->bstrVal);
  if (value->vt == VT_UNKNOWN && value->punkVal != nullptr) value->punkVal->Release();
  // Only BSTR and IUnknown values own anything; the reset to VT_EMPTY makes a second clear free
  // nothing.
  VariantInit(value);
  return S_OK;
}
