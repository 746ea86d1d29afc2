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

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// Calls `visit(line)` for each line of `text`; stops when it returns true.
template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    if (visit(line)) return;
    if (end == std::string_view::npos) return;
    text.remove_prefix(end + 1);
  }
}

std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  const std::size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(line.substr(1, close - 1));
}

std::string ReadFileCapped(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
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
  if (text.size() > kMaxProfileBytes) text.resize(kMaxProfileBytes);
  return text;
}

}  // namespace

ProfileDocument ProfileDocument::Load(const std::string& path) { return ProfileDocument(ReadFileCapped(path)); }

std::optional<std::string_view> ProfileDocument::Find(std::string_view section, std::string_view key) const {
  enum class Where { Before, Inside, After } where = Where::Before;
  std::optional<std::string_view> found;
  ForEachLine(m_text, [&](std::string_view line) {
    if (auto name = SectionName(line)) {
      if (where == Where::Inside) {
        where = Where::After;
        return true;
      }
      if (EqualsIgnoringCase(*name, section)) where = Where::Inside;
      return false;
    }
    if (where != Where::Inside) return false;
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == ';') return false;
    const std::size_t equals = trimmed.find('=');
    if (equals == std::string_view::npos) return false;
    if (!EqualsIgnoringCase(Trim(trimmed.substr(0, equals)), key)) return false;
    found = Unquote(Trim(trimmed.substr(equals + 1)));
    return true;
  });
  return found;
}

std::vector<std::string_view> ProfileDocument::SectionNames() const {
  std::vector<std::string_view> names;
  ForEachLine(m_text, [&](std::string_view line) {
    if (auto name = SectionName(line)) names.push_back(*name);
    return false;
  });
  return names;
}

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

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                               LPCSTR fileName) {
  if (buffer == nullptr || size == 0) return 0;
  std::string_view value = defaultValue != nullptr ? std::string_view(defaultValue) : std::string_view();
  std::optional<ProfileDocument> document;
  if (section != nullptr && key != nullptr && fileName != nullptr) {
    document.emplace(ProfileDocument::Load(fileName));
    if (auto found = document->Find(section, key)) value = *found;
  }
  // A value is C text for the caller: it ends at an embedded NUL.
  value = value.substr(0, std::min(value.find('\0'), value.size()));
  const std::size_t copied = std::min<std::size_t>(value.size(), size - 1);
  std::memcpy(buffer, value.data(), copied);
  buffer[copied] = '\0';
  return static_cast<DWORD>(copied);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
  if (section == nullptr || key == nullptr || fileName == nullptr) return static_cast<UINT>(defaultValue);
  const ProfileDocument document = ProfileDocument::Load(fileName);
  const auto found = document.Find(section, key);
  // An empty value counts as absent, as the desktop's reader has it.
  if (!found || found->empty()) return static_cast<UINT>(defaultValue);
  return ParseProfileInt(*found);
}
