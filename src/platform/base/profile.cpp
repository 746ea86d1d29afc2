/*
 * Parses INI text into a ProfileDocument in one pass over its lines, storing section names and
 * values as offsets into the text it owns. The desktop-style readers are built on top of it.
 * GetPrivateProfileStringA and GetPrivateProfileIntA load the file again on each call through
 * ReadFileCapped. They then read through ProfileString or ProfileInt, which look the value up with
 * Find and apply the buffer and integer rules.
 */
#include "platform/base/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/base/unique_fd.h"

namespace {

// A profile larger than this is read only up to this size.
constexpr std::size_t kMaxProfileBytes = 16u << 20;

// '\n' is not a blank because lines are already split at it. A '\r' left before it by CRLF text is
// trimmed as a blank.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Removes only a matching pair: "\"a\"" gives a, while "\"a'" stays as it is. A single quote
// character also stays, since the size must be at least 2. Quotes inside the value are kept.
std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// Calls `visit(line)` for each line of `text`; stops when it returns true.
template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
  // A last line without '\n' is still visited. A trailing '\n' adds no empty line, because the
  // loop ends once the text is empty: "a\n" visits only "a".
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    if (visit(line)) return;
    if (end == std::string_view::npos) return;
    text.remove_prefix(end + 1);
  }
}

// Text after ']' is ignored, so "[main] ; note" names main, and "[]" names an empty section. A
// line with '[' but no ']' is not a header and is parsed as an entry.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  const std::size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(line.substr(1, close - 1));
}

std::string LowerAscii(std::string_view s) {
  std::string lower(s);
  for (char& c : lower) c = LowerAscii(c);
  return lower;
}

// A read error or end of file ends the loop; text read before an error is kept.
std::string ReadFileCapped(const std::string& path) {
  // Opened without waiting: a named pipe with no writer would otherwise hold
  // the caller here for good. Only regular files are read.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd.Valid()) return {};
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
  std::string text;
  char chunk[65536];
  while (text.size() < kMaxProfileBytes) {
    const ssize_t n = ::read(fd.Get(), chunk, sizeof chunk);
    if (n <= 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
  }
  // The last chunk can pass the cap by up to 64 KiB less one byte; this trims the text back to
  // exactly kMaxProfileBytes.
  if (text.size() > kMaxProfileBytes) text.resize(kMaxProfileBytes);
  return text;
}

}  // namespace

// Lines before the first header belong to no section and are dropped. Each header gets a slot in
// m_sectionNames and m_values even when its name repeats. Only the first header of a name enters
// m_sectionByName, and inFirstOfItsName makes the parser skip entries under any later header of
// that name.
ProfileDocument::ProfileDocument(std::string text) : m_text(std::move(text)) {
  const std::string_view all(m_text);
  bool inFirstOfItsName = false;
  ForEachLine(all, [&](std::string_view line) {
    if (auto name = SectionName(line)) {
      // The name is a view into m_text, because SectionName and Trim only narrow the line, so its
      // offset from all.data() is valid.
      m_sectionNames.push_back({static_cast<std::size_t>(name->data() - all.data()), name->size()});
      m_values.emplace_back();
      inFirstOfItsName = m_sectionByName.emplace(LowerAscii(*name), m_values.size() - 1).second;
      return false;
    }
    if (!inFirstOfItsName) return false;
    const std::string_view trimmed = Trim(line);
    // ';' starts a comment only at the start of a trimmed line, so "key=a;b" keeps the value
    // "a;b".
    if (trimmed.empty() || trimmed.front() == ';') return false;
    const std::size_t equals = trimmed.find('=');
    if (equals == std::string_view::npos) return false;
    const std::string_view value = Unquote(Trim(trimmed.substr(equals + 1)));
    // emplace leaves an existing key unchanged, so the first of two duplicate keys wins. A key may
    // be empty, as in "=x".
    m_values.back().emplace(LowerAscii(Trim(trimmed.substr(0, equals))),
                            Piece{static_cast<std::size_t>(value.data() - all.data()), value.size()});
    return false;
  });
}

ProfileDocument ProfileDocument::Load(const std::string& path) { return ProfileDocument(ReadFileCapped(path)); }

// Both names are lowered before lookup, to match the lowered names stored at parse time. The
// returned view points into m_text and lives only as long as the document.
std::optional<std::string_view> ProfileDocument::Find(std::string_view section, std::string_view key) const {
  const auto named = m_sectionByName.find(LowerAscii(section));
  if (named == m_sectionByName.end()) return std::nullopt;
  const auto& values = m_values[named->second];
  const auto found = values.find(LowerAscii(key));
  if (found == values.end()) return std::nullopt;
  return View(found->second);
}

std::vector<std::string_view> ProfileDocument::SectionNames() const {
  std::vector<std::string_view> names;
  names.reserve(m_sectionNames.size());
  for (const Piece& piece : m_sectionNames) names.push_back(View(piece));
  return names;
}

// The blanks skipped here include '\n', unlike IsBlank. For "  -12abc", two blanks are skipped,
// the sign is taken, 12 is read and reading stops at 'a', giving 0u - 12 = 4294967284. Overflow
// wraps, so "4294967297" gives 1.
UINT ParseProfileInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                             text[i] == '\v' || text[i] == '\f'))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  std::uint32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
  }
  return negative ? 0u - value : value;
}

std::string ProfileString(const ProfileDocument& document, std::string_view section, std::string_view key,
                          std::string_view defaultValue, std::size_t bufferSize) {
  // With no room even for the terminator, nothing is kept.
  if (bufferSize == 0) return {};
  std::string_view value = defaultValue;
  if (auto found = document.Find(section, key)) value = *found;
  // A value is C text for the caller: it ends at an embedded NUL.
  value = value.substr(0, std::min(value.find('\0'), value.size()));
  // Cuts to bufferSize - 1 so the caller's terminator fits: a 10-character value and a buffer of 4
  // give the first 3 characters.
  return std::string(value.substr(0, std::min(value.size(), bufferSize - 1)));
}

UINT ProfileInt(const ProfileDocument& document, std::string_view section, std::string_view key, INT defaultValue) {
  const auto found = document.Find(section, key);
  // An empty value counts as absent, as the desktop's reader has it.
  if (!found || found->empty()) return static_cast<UINT>(defaultValue);
  // A present value with no digits, such as "abc", gives 0 rather than the default.
  return ParseProfileInt(*found);
}

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                               LPCSTR fileName) {
  // With no buffer or a zero size, nothing is written and 0 is returned.
  if (buffer == nullptr || size == 0) return 0;
  const std::string_view fallback = defaultValue != nullptr ? std::string_view(defaultValue) : std::string_view();
  // When section, key or file name is null, an empty document is used, so the default is copied
  // and cut the same way.
  const std::string value = section != nullptr && key != nullptr && fileName != nullptr
                                ? ProfileString(ProfileDocument::Load(fileName), section, key, fallback, size)
                                : ProfileString(ProfileDocument(std::string()), "", "", fallback, size);
  std::memcpy(buffer, value.data(), value.size());
  // value.size() is at most size - 1, so the terminator always lands inside the buffer.
  buffer[value.size()] = '\0';
  return static_cast<DWORD>(value.size());
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
  // Any null argument returns the default without opening a file.
  if (section == nullptr || key == nullptr || fileName == nullptr) return static_cast<UINT>(defaultValue);
  return ProfileInt(ProfileDocument::Load(fileName), section, key, defaultValue);
}
