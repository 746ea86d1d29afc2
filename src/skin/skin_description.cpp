#include "skin/skin_description.h"

#include "platform/base/file_system.h"
#include "platform/base/profile.h"
#include "skin/profile_text.h"

void CSkinDescription::Read(const std::string& file) {
  Type = ReadProfileText("General", "Type", file);
  Background = ReadProfileText("General", "Background", file);
  Blue = static_cast<int>(GetPrivateProfileIntA("General", "Blue", 0, file.c_str()));
  Green = static_cast<int>(GetPrivateProfileIntA("General", "Green", 0, file.c_str()));
  Red = static_cast<int>(GetPrivateProfileIntA("General", "Red", 0, file.c_str()));
}

unsigned CSkinDescription::KeyColour() const {
  const auto low8 = [](int v) { return static_cast<unsigned>(v) & 0xFFu; };
  return low8(Red) | (low8(Green) << 8) | (low8(Blue) << 16);
}

void CSkinImageSet::Read(const char* section, const std::string& file) {
  Normal = ReadProfileText(section, "Normal", file);
  Down = ReadProfileText(section, "Down", file);
  Over = ReadProfileText(section, "Over", file);
  Disabled = ReadProfileText(section, "Disabled", file);
  Focus = ReadProfileText(section, "Focus", file);
  Mask = ReadProfileText(section, "Mask", file);
}

bool ResolveSkinFile(const std::string& directory, const std::string& name, std::string& outputPath) {
  if (name.empty()) return false;
  outputPath = directory;
  if (outputPath.empty() || outputPath.back() != '/') outputPath += '/';
  outputPath += name;
  return PathExists(outputPath);
}
