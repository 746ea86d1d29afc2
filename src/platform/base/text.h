#pragma once
// Narrow text is UTF-8; wide text is UTF-16 and appears only where an
// interface carries it (device properties, file names handed to the graph).
// Malformed input never fails: each bad sequence becomes U+FFFD.

#include <string>
#include <string_view>

std::u16string WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::u16string_view utf16);
