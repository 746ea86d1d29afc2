#include "skin/profile_text.h"

#include <array>

#include "platform/base/profile.h"

std::string ReadProfileText(const char* section, const char* key, const std::string& file) {
  std::array<char, 1024> buffer{};
  GetPrivateProfileStringA(section, key, "", buffer.data(), static_cast<DWORD>(buffer.size()), file.c_str());
  return std::string(buffer.data());
}
