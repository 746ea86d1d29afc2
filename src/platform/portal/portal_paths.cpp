/*
 * Text helpers for the portal. PathFromFileUri checks a file URI's scheme and host and decodes its
 * percent escapes into a local path. CaseInsensitiveGlob rewrites a glob so each ASCII letter
 * matches either case.
 */
#include "platform/portal/portal_paths.h"

#include <cctype>

namespace vexmira::portal {

namespace {

// Returns -1 for anything that is not a hex digit, which PathFromFileUri treats as a bad escape.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char OtherCase(char c) {
  return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c - 'A' + 'a');
}

}  // namespace

std::optional<std::string> PathFromFileUri(std::string_view uri) {
  constexpr std::string_view kScheme = "file://";
  if (uri.size() < kScheme.size()) return std::nullopt;
  for (std::size_t i = 0; i < kScheme.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(uri[i])) != kScheme[i]) return std::nullopt;
  }
  std::string_view rest = uri.substr(kScheme.size());
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view host = rest.substr(0, slash);
  if (!host.empty() && host != "localhost") return std::nullopt;
  rest = rest.substr(slash);
  // A query or fragment makes the whole URI refused rather than cut off.
  if (rest.find_first_of("?#") != std::string_view::npos) return std::nullopt;
  std::string path;
  path.reserve(rest.size());
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] != '%') {
      path += rest[i];
      continue;
    }
    // An escape needs two more characters, so a trailing "%4" is refused.
    if (i + 2 >= rest.size()) return std::nullopt;
    const int high = HexValue(rest[i + 1]);
    const int low = HexValue(rest[i + 2]);
    // "%20" gives a space, and "%00" is refused so no escape decodes to a NUL.
    if (high < 0 || low < 0 || (high == 0 && low == 0)) return std::nullopt;
    path += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return path;
}

std::string CaseInsensitiveGlob(std::string_view glob) {
  // "*.*" becomes "*" so files without a dot match too.
  if (glob == "*.*") return "*";
  std::string out;
  bool inBracket = false;
  for (std::size_t i = 0; i < glob.size(); ++i) {
    const char c = glob[i];
    if (inBracket) {
      out += c;
      if (c == ']') {
        inBracket = false;
      } else if (IsAsciiLetter(c)) {
        // Inside brackets each letter is followed by its other case, so "[ab]" becomes "[aAbB]".
        out += OtherCase(c);
      }
      continue;
    }
    // A '[' opens a bracket only when a ']' appears at least two places later, as in "[a]".
    // Otherwise it is escaped as a plain character.
    if (c == '[' && glob.find(']', i + 2) != std::string_view::npos) {
      // A ']' right after the '[' (or "[!") is a member, not the end.
      out += c;
      if (i + 1 < glob.size() && (glob[i + 1] == '!' || glob[i + 1] == '^')) out += glob[++i];
      if (i + 1 < glob.size() && glob[i + 1] == ']') out += glob[++i];
      inBracket = true;
    } else if (c == '[') {
      out += "\\[";  // no closing bracket: a plain '['
    } else if (c == '\\' && i + 1 < glob.size()) {
      // An escaped character is copied as it is, together with its backslash.
      out += c;
      out += glob[++i];
    } else if (IsAsciiLetter(c)) {
      // "*.avi" becomes "*.[aA][vV][iI]".
      out += '[';
      out += c;
      out += OtherCase(c);
      out += ']';
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace vexmira::portal
