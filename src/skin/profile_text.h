#pragma once
// One text value of a skin file, read the way every skin value is read.

#include <string>

#include "platform/base/profile.h"

// The value of `key` in `section` of `file`, at most 1023 characters; empty when
// the file, section or key is missing or the value is empty.
std::string ReadProfileText(const char* section, const char* key, const std::string& file);
// The same from a file already loaded.
std::string ReadProfileText(const char* section, const char* key, const ProfileDocument& document);
