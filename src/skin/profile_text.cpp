#include "skin/profile_text.h"

#include "platform/base/profile.h"

namespace {

// What one value of a skin file can hold: a buffer of this size.
constexpr std::size_t kProfileTextBuffer = 1024;

}  // namespace

std::string ReadProfileText(const char* section, const char* key, const std::string& file) {
  return ReadProfileText(section, key, ProfileDocument::Load(file));
}

std::string ReadProfileText(const char* section, const char* key, const ProfileDocument& document) {
  return ProfileString(document, section, key, "", kProfileTextBuffer);
}
