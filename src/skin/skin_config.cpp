#include "skin/skin_config.h"

#include <charconv>
#include <set>
#include <string>

#include "platform/base/profile.h"
#include "skin/profile_text.h"

namespace {

// The entry number N of a section named "caseN" exactly as "case%d" writes it
// (letter case aside), or -1.
long long EntryNumber(std::string_view section) {
  constexpr std::string_view prefix = "case";
  if (section.size() <= prefix.size() || section.size() > prefix.size() + 10) return -1;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if ((section[i] | 0x20) != prefix[i]) return -1;
  }
  const std::string_view digits = section.substr(prefix.size());
  if (digits.size() > 1 && digits.front() == '0') return -1;
  long long number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc() || end != digits.data() + digits.size()) return -1;
  return number;
}

// The entry numbers below `total` whose sections exist, ascending. Numbers
// with no section would read as incomplete entries, so skipping them changes
// nothing, and a huge Total costs no more than the file's own sections.
std::set<int> PresentEntryNumbers(const ProfileDocument& document, int total) {
  std::set<int> numbers;
  for (std::string_view name : document.SectionNames()) {
    const long long number = EntryNumber(name);
    if (number >= 0 && number < total) numbers.insert(static_cast<int>(number));
  }
  return numbers;
}

}  // namespace

bool CSkinConfigItem::Read(const char* section, const std::string& file) {
  return Read(section, ProfileDocument::Load(file));
}

bool CSkinConfigItem::Read(const char* section, const ProfileDocument& document) {
  Name = ReadProfileText(section, "Name", document);
  Directory = ReadProfileText(section, "Directory", document);
  iniFile = ReadProfileText(section, "iniFile", document);
  return true;
}

bool CSkinConfig::Load(const std::string& path) {
  // Read once: every value comes from this one parse of the file.
  const ProfileDocument document = ProfileDocument::Load(path);
  Total = static_cast<int>(ProfileInt(document, "General", "Total", 0));
  Current = ReadProfileText("General", "Current", document);
  for (int number : PresentEntryNumbers(document, Total)) {
    const std::string section = "case" + std::to_string(number);
    CSkinConfigItem item;
    item.Read(section.c_str(), document);
    if (item.IsComplete()) Items.push_back(item);
  }
  return true;
}

int CSkinConfig::CurrentIndex() const { return static_cast<int>(ParseProfileInt(Current)); }
