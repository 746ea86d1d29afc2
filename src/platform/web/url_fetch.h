#pragma once
// One fetch of a web address with libcurl: http, https and file, nothing
// else, even through a redirect (redirects stay on http and https, at most
// five). A body larger than kMaxFetchBytes, a server answering 400 or above,
// a connection not made within 10 s or a transfer not done within 30 s all
// fail. Blocking: call it off the window thread.

#include <atomic>
#include <cstddef>
#include <string>

namespace vexmira::web {

inline constexpr std::size_t kMaxFetchBytes = 8u << 20;

struct FetchResult {
  bool ok = false;
  std::string body;
  std::string contentType;  // as the server said, or empty (file:)
  std::string error;        // why it failed, for diagnostics
};

// `cancel`, when set by another thread, ends the transfer early (within about
// a second of a connection attempt); the result then fails.
FetchResult FetchUrl(const std::string& url, const std::atomic<bool>& cancel);

}  // namespace vexmira::web
