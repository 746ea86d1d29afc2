/*
 * Builds page URLs: WebHostUrl picks the host from the setting or the bundled pages folder, and
 * WebPageUrl appends a page path, adding index.html when a local file: URL names a folder.
 * FileUrlFromPath percent-escapes a path into a file: URL and LocalPath decodes one back for that
 * folder check.
 */
#include "shell/explorer_pages.h"

#include <cctype>
#include <filesystem>
#include <string_view>

namespace {

constexpr std::string_view kFileScheme = "file://";

bool HasScheme(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!(std::isalnum(c) || c == '+' || c == '-' || c == '.')) return false;
  }
  return std::isalpha(static_cast<unsigned char>(text[0])) != 0;
}

// An empty string becomes "/".
std::string WithSlash(std::string url) {
  if (url.empty() || url.back() != '/') url += '/';
  return url;
}

// The local path of a file: URL with an empty or "localhost" authority;
// empty for anything else.
std::string LocalPath(std::string_view url) {
  if (url.substr(0, kFileScheme.size()) != kFileScheme) return {};
  std::string_view rest = url.substr(kFileScheme.size());
  if (rest.substr(0, 9) == "localhost") rest.remove_prefix(9);
  // Only an authority that is empty or "localhost" leaves a rest that starts with '/'.
  if (rest.empty() || rest.front() != '/') return {};
  std::string path;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    // "%20" becomes a space; a '%' not followed by two hex digits is kept as it is.
    if (rest[i] == '%' && i + 2 < rest.size() && std::isxdigit(static_cast<unsigned char>(rest[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(rest[i + 2]))) {
      path += static_cast<char>(std::stoi(std::string(rest.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else if (rest[i] == '?' || rest[i] == '#') {
      break;
    } else {
      path += rest[i];
    }
  }
  return path;
}

}  // namespace

std::string FileUrlFromPath(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url(kFileScheme);
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      url += c;
    } else {
      url += '%';
      url += kHex[byte >> 4];
      url += kHex[byte & 0xF];
    }
  }
  return url;
}

bool IsWebHostSetting(const char* configured) {
  const std::string_view chosen = configured != nullptr ? configured : "";
  // Null or empty is no setting.
  return !chosen.empty() && (HasScheme(chosen) || chosen.front() == '/');
}

std::string WebHostUrl(const std::string& appDirectory, const char* configured) {
  const std::string_view chosen = configured != nullptr ? configured : "";
  if (IsWebHostSetting(configured)) {
    if (HasScheme(chosen)) return WithSlash(std::string(chosen));
    if (chosen.front() == '/') return WithSlash(FileUrlFromPath(std::string(chosen)));
  }
  return WithSlash(FileUrlFromPath(appDirectory + "pages"));
}

std::string WebPageUrl(const std::string& host, const std::string& path) {
  const std::string url = WithSlash(host) + path;
  const std::string local = LocalPath(url);
  std::error_code ignored;
  // The error_code overload makes a missing path simply not a folder instead of throwing.
  if (!local.empty() && std::filesystem::is_directory(local, ignored)) return WithSlash(url) + "index.html";
  return url;
}
