#pragma once
// INI profile reading.
//
// A profile is lines of "[section]" headers and "key=value" entries. Section
// and key names match without regard to ASCII letter case; names and values
// lose the blanks around them, and a value wrapped in one pair of matching
// quotes loses them too. Lines starting with ';' are comments. When a section
// or key appears twice, the first one counts. A file that is missing, is not a
// regular file or cannot be read reads as empty: every lookup gives its default.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/win_types.h"

// A parsed profile held in memory. The text is indexed once when the
// document is made, so each lookup costs the same whatever the file's size.
class ProfileDocument {
 public:
  explicit ProfileDocument(std::string text);

  // Loads a whole file; missing or unreadable files, and anything but a
  // regular file (a named pipe or a device is never opened for reading), give
  // an empty document.
  static ProfileDocument Load(const std::string& path);

  std::optional<std::string_view> Find(std::string_view section, std::string_view key) const;

  // The names of all sections, in file order, as written (blanks trimmed).
  std::vector<std::string_view> SectionNames() const;

 private:
  // A piece of m_text (offsets, so moving the document keeps them right).
  struct Piece {
    std::size_t at = 0;
    std::size_t length = 0;
  };
  std::string_view View(Piece piece) const { return std::string_view(m_text).substr(piece.at, piece.length); }

  std::string m_text;
  std::vector<Piece> m_sectionNames;
  // Lower-case section name -> the first section of that name.
  std::unordered_map<std::string, std::size_t> m_sectionByName;
  // Per section: lower-case key -> its first value.
  std::vector<std::unordered_map<std::string, Piece>> m_values;
};

// Reads an integer the way the desktop's profile reader does: leading blanks,
// an optional sign, decimal digits, stopping at the first other character.
// No digits reads as 0. The value wraps as 32-bit arithmetic does.
UINT ParseProfileInt(std::string_view text);

// Copies the value (or `defaultValue` when absent) into `buffer`, keeping at
// most size - 1 characters and always terminating. Returns the characters copied.
// A null section or key copies the default.
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                               LPCSTR fileName);

// The value read by ParseProfileInt, or `defaultValue` when the key is absent or empty.
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);

// The same two readings from a document already loaded, for readers that
// take many values from one file: the text as GetPrivateProfileStringA
// copies it into a buffer of `bufferSize`, and the integer.
std::string ProfileString(const ProfileDocument& document, std::string_view section, std::string_view key,
                          std::string_view defaultValue, std::size_t bufferSize);
UINT ProfileInt(const ProfileDocument& document, std::string_view section, std::string_view key, INT defaultValue);
