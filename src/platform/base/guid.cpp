/*
 * Converts GUIDs to and from their braced text form. ParseGuid reads the text from front to back
 * with TakeHex and TakeDash, each of which shrinks the view it is given, and rejects any text left
 * over. FormatGuid prints the fixed upper-case layout.
 */
#include "platform/base/guid.h"

#include <cstdio>

namespace {

std::optional<unsigned> HexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  return std::nullopt;
}

// Reads `digits` hex digits from the front of `text` and consumes them.
std::optional<std::uint32_t> TakeHex(std::string_view& text, std::size_t digits) {
  // A short or invalid run leaves the text unconsumed. Eight digits at most fit in 32 bits.
  if (text.size() < digits) return std::nullopt;
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    auto d = HexDigit(text[i]);
    if (!d) return std::nullopt;
    value = (value << 4) | *d;
  }
  text.remove_prefix(digits);
  return value;
}

bool TakeDash(std::string_view& text) {
  if (text.empty() || text.front() != '-') return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

std::optional<GUID> ParseGuid(std::string_view text) {
  // A leading brace requires a trailing one. A trailing brace without a leading one is not
  // stripped, so it fails as leftover text. "{}" becomes empty and fails at the first TakeHex.
  if (!text.empty() && text.front() == '{') {
    if (text.back() != '}') return std::nullopt;
    text = text.substr(1, text.size() - 2);
  }
  GUID guid{};
  auto d1 = TakeHex(text, 8);
  if (!d1 || !TakeDash(text)) return std::nullopt;
  auto d2 = TakeHex(text, 4);
  if (!d2 || !TakeDash(text)) return std::nullopt;
  auto d3 = TakeHex(text, 4);
  if (!d3 || !TakeDash(text)) return std::nullopt;
  guid.Data1 = *d1;
  guid.Data2 = static_cast<WORD>(*d2);
  guid.Data3 = static_cast<WORD>(*d3);
  // The last two groups fill Data4 two digits per byte, with the one dash before byte 2, matching
  // the 4-12 grouping.
  for (int i = 0; i < 8; ++i) {
    if (i == 2 && !TakeDash(text)) return std::nullopt;
    auto b = TakeHex(text, 2);
    if (!b) return std::nullopt;
    guid.Data4[i] = static_cast<BYTE>(*b);
  }
  // Any text after the twelfth digit of the last group rejects the whole string.
  if (!text.empty()) return std::nullopt;
  return guid;
}

std::string FormatGuid(const GUID& g) {
  // The braced form is 38 characters, so 40 bytes hold it and the terminator.
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2,
                g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
                g.Data4[7]);
  return buffer;
}
