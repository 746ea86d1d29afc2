/*
 * Reads a skin description's [General] values and a control's image names from one parsed profile,
 * and joins a skin directory with an image name.
 */
#include "skin/skin_description.h"

#include "platform/base/file_system.h"
#include "platform/base/profile.h"
#include "skin/profile_text.h"

void CSkinDescription::Read(const std::string& file) { Read(ProfileDocument::Load(file)); }

void CSkinDescription::Read(const ProfileDocument& document) {
  Type = ReadProfileText("General", "Type", document);
  Background = ReadProfileText("General", "Background", document);
  Blue = static_cast<int>(ProfileInt(document, "General", "Blue", 0));
  Green = static_cast<int>(ProfileInt(document, "General", "Green", 0));
  Red = static_cast<int>(ProfileInt(document, "General", "Red", 0));
}

unsigned CSkinDescription::KeyColour() const {
  const auto low8 = [](int v) { return static_cast<unsigned>(v) & 0xFFu; };
  // Each component keeps its low 8 bits, so Red 300 counts as 44 and -1 as 255; Red 255, Green
  // 128, Blue 0 gives 0x000080FF.
  return low8(Red) | (low8(Green) << 8) | (low8(Blue) << 16);
}

void CSkinImageSet::Read(const char* section, const std::string& file) { Read(section, ProfileDocument::Load(file)); }

void CSkinImageSet::Read(const char* section, const ProfileDocument& document) {
  Normal = ReadProfileText(section, "Normal", document);
  Down = ReadProfileText(section, "Down", document);
  Over = ReadProfileText(section, "Over", document);
  Disabled = ReadProfileText(section, "Disabled", document);
  Focus = ReadProfileText(section, "Focus", document);
  Mask = ReadProfileText(section, "Mask", document);
}

bool ResolveSkinFile(const std::string& directory, const std::string& name, std::string& outputPath) {
  if (name.empty()) return false;
  // outputPath is written whenever the name is non-empty, even when nothing exists at the joined
  // path; an empty directory gives "/" followed by the name.
  outputPath = directory;
  if (outputPath.empty() || outputPath.back() != '/') outputPath += '/';
  outputPath += name;
  return PathExists(outputPath);
}
