// libcurl behind FetchUrl: one easy handle per fetch, owned by a small RAII
// wrapper, with the write and progress callbacks bounding size and time.

#include "platform/web/url_fetch.h"

#include <curl/curl.h>

#include <memory>

namespace vexmira::web {
namespace {

// Lets unique_ptr call curl_easy_cleanup on every return path of FetchUrl.
struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using UniqueEasy = std::unique_ptr<CURL, EasyDeleter>;

// libcurl's global state is set up once, before the first handle.
void InitialiseCurl() {
  // The static's initialiser runs once even when several threads fetch; its result is not checked
  // here.
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)initialised;
}

// Shared with both callbacks through their data pointers. cancel points at the caller's flag,
// which must outlive curl_easy_perform.
struct Transfer {
  std::string body;
  bool tooLarge = false;
  const std::atomic<bool>* cancel = nullptr;
};

// libcurl calls these on the fetching thread, during curl_easy_perform.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* context) {
  auto& transfer = *static_cast<Transfer*>(context);
  const std::size_t bytes = size * count;
  // With the 8 MiB limit (8388608 bytes) and 8388000 already held, a 1000-byte chunk would reach
  // 8389000, so 0 is returned; libcurl takes that as a write error, and tooLarge lets FetchUrl
  // name the reason.
  if (transfer.body.size() + bytes > kMaxFetchBytes) {
    transfer.tooLarge = true;
    return 0;  // ends the transfer
  }
  transfer.body.append(data, bytes);
  return bytes;
}

// A nonzero return makes libcurl abort the transfer.
int OnProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto& transfer = *static_cast<Transfer*>(context);
  return transfer.cancel->load(std::memory_order_relaxed) ? 1 : 0;
}

}  // namespace

FetchResult FetchUrl(const std::string& url, const std::atomic<bool>& cancel) {
  FetchResult result;
  InitialiseCurl();
  UniqueEasy easy(curl_easy_init());
  if (!easy) {
    result.error = "libcurl could not make a handle";
    return result;
  }
  Transfer transfer;
  transfer.cancel = &cancel;
  char errorText[CURL_ERROR_SIZE] = {};
  CURL* h = easy.get();
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https,file");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
  // Keeps libcurl from using signals, since it runs on a worker thread.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 10L);
  curl_easy_setopt(h, CURLOPT_TIMEOUT, 30L);
  curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxFetchBytes));
  // An empty string lets libcurl offer and decode every encoding it was built with.
  curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(h, CURLOPT_USERAGENT, "vexmira");
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);

  const CURLcode code = curl_easy_perform(h);
  if (code != CURLE_OK) {
    // Prefers the size reason, then libcurl's own detailed message, then the generic text for the
    // code.
    result.error = transfer.tooLarge ? "larger than the limit" : (errorText[0] != '\0' ? errorText : curl_easy_strerror(code));
    return result;
  }
  char* type = nullptr;
  // The type string belongs to the handle, so it is copied before the handle is freed.
  if (curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type != nullptr) result.contentType = type;
  result.body = std::move(transfer.body);
  result.ok = true;
  return result;
}

}  // namespace vexmira::web
