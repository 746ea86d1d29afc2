#pragma once
// A skin's description file (skin/<Directory>/<iniFile>):
//
//   [General]  Type       = png | bmp (any letter case): the format of every image
//              Background = background image, relative to the skin directory
//              Red, Green, Blue = key colour of the background (low 8 bits count)
//   [<control section>]  Normal, Down, Over, Disabled, Focus, Mask = image files

#include <array>
#include <string>
#include <string_view>

#include "platform/base/profile.h"

// A control section of the description file and the button it skins.
struct SkinControlSection {
  std::string_view section;
  int controlId;
};

class CSkinDescription {
 public:
  // Reads Type, Background and the key colour from [General]; missing values
  // read as empty text and 0.
  void Read(const std::string& file);
  void Read(const ProfileDocument& document);

  // The key colour as 0x00BBGGRR, from the low 8 bits of each component.
  unsigned KeyColour() const;

  std::string Type;
  std::string Background;
  int Red = 0;
  int Green = 0;
  int Blue = 0;

  static constexpr std::array<SkinControlSection, 17> kControlSections{{
      {"Close", 1006},
      {"Advanced", 1026},
      {"FilePlay", 1002},
      {"FilePause", 1003},
      {"FileStop", 1004},
      {"Sound", 1030},
      {"SoundNone", 1030},
      {"ToTray", 1015},
      {"Minimize", 1037},
      {"FileOpen", 1005},
      {"Red", 1033},
      {"Green", 1034},
      {"Blue", 1035},
      {"Help", 1038},
      {"Brightness", 1028},
      {"Contrast", 1029},
      {"Saturation", 1032},
  }};
};

// The image files of one control: its states and its shape mask.
class CSkinImageSet {
 public:
  // Reads the six keys of `section`; each missing key is empty.
  void Read(const char* section, const std::string& file);
  void Read(const char* section, const ProfileDocument& document);

  std::string Normal;
  std::string Down;
  std::string Over;
  std::string Disabled;
  std::string Focus;
  std::string Mask;
};

// Joins `directory` and `name` with exactly one '/' into `outputPath` and tells
// whether a file or directory exists there. An empty name gives false and
// leaves `outputPath` untouched.
bool ResolveSkinFile(const std::string& directory, const std::string& name, std::string& outputPath);
