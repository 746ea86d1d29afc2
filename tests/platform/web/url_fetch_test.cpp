// Fetching: the schemes allowed, the size limit, and redirects that would
// leave the web.

#include "platform/web/url_fetch.h"

#include <gtest/gtest.h>

#include "platform/web/web_test_support.h"
#include "support/temp_dir.h"

namespace {

using vexmira::web::FetchUrl;
using vexmira::web::kMaxFetchBytes;

// The same false flag is passed to every FetchUrl call here.
const std::atomic<bool> kGoOn{false};

TEST(UrlFetch, ReadsFilesAndHttp) {
  TempDir dir;
  const vexmira::web::FetchResult file = FetchUrl("file://" + dir.Write("a.html", "<p>file</p>"), kGoOn);
  EXPECT_TRUE(file.ok) << file.error;
  EXPECT_EQ(file.body, "<p>file</p>");

  // Content-Length 11 matches the body "<p>http</p>": 3 + 4 + 4 bytes.
  web_test::LocalServer server("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 11\r\n\r\n<p>http</p>");
  const vexmira::web::FetchResult web = FetchUrl(server.Url("/x"), kGoOn);
  EXPECT_TRUE(web.ok) << web.error;
  EXPECT_EQ(web.body, "<p>http</p>");
  EXPECT_EQ(web.contentType, "text/html");
}

TEST(UrlFetch, RefusesWhatItShouldNotFetch) {
  TempDir dir;
  const std::string secret = dir.Write("secret.txt", "secret");
  // The redirect points at a file that exists, so a failure there comes from the redirect itself,
  // not a missing file.
  web_test::LocalServer toFile("HTTP/1.1 302 Found\r\nLocation: file://" + secret + "\r\nContent-Length: 0\r\n\r\n");
  web_test::LocalServer notFound("HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone");
  // One byte more than kMaxFetchBytes.
  const std::string big = dir.Write("big.html", std::string(kMaxFetchBytes + 1, 'x'));
  struct Case {
    const char* what;
    std::string url;
  };
  const Case cases[] = {
      {"a redirect from the web to a file", toFile.Url()},
      {"a server's error", notFound.Url()},
      {"a body over the limit", "file://" + big},
      {"a missing file", "file://" + dir.Path("missing.html")},
      {"another scheme", "ftp://127.0.0.1/x"},
      {"not a URL", "banner.php"},
  };
  for (const Case& c : cases) {
    const vexmira::web::FetchResult result = FetchUrl(c.url, kGoOn);
    EXPECT_FALSE(result.ok) << c.what;
    // Checks that a failing result also carries no body of the redirect target.
    EXPECT_NE(result.body, "secret") << c.what;
  }
}

}  // namespace
