#pragma once
// The master skin file, skin/skin.cfg beside the executable:
//
//   [General]  Total   = number of [caseN] sections to examine (0..Total-1)
//              Current = index among the complete entries; -1 is the built-in skin
//   [caseN]    Name, Directory, iniFile
//
// Only complete entries (all three values set) are kept, in section order;
// an incomplete entry takes no index.

#include <string>
#include <vector>

#include "platform/base/profile.h"

class CSkinConfigItem {
 public:
  // Reads "Name", "Directory" and "iniFile" from `section`; always true.
  bool Read(const char* section, const std::string& file);
  bool Read(const char* section, const ProfileDocument& document);
  bool IsComplete() const { return !Name.empty() && !Directory.empty() && !iniFile.empty(); }

  std::string Name;
  std::string Directory;
  std::string iniFile;
};

class CSkinConfig {
 public:
  // Reads the master file at `path`. A missing or unreadable file leaves no
  // entries, Total 0 and an empty Current. Always true.
  bool Load(const std::string& path);

  // Current as a decimal integer: leading blanks, a sign, digits up to the first
  // other character; no digits is 0 ("abc" -> 0, "2x" -> 2, "-1" -> -1).
  int CurrentIndex() const;

  std::vector<CSkinConfigItem> Items;
  int Total = 0;
  std::string Current;
};
