// The portal's file chooser conversation against a stand-in portal on a
// private bus, and the text it exchanges (file URIs, globs).

#include "platform/portal/file_chooser_portal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <future>

#include "fake_portal.h"
#include "platform/portal/portal_paths.h"
#include "support/private_session_bus.h"

using vexmira::portal::CaseInsensitiveGlob;
using vexmira::portal::ChooserOutcome;
using vexmira::portal::ChooserRequest;
using vexmira::portal::PathFromFileUri;
using vexmira::portal::RunFileChooser;

// Each URI must become the decoded local path or nullopt. Percent escapes are decoded, including
// an encoded slash and multi-byte UTF-8, and an upper-case scheme and a localhost host are
// accepted; another host, another scheme, a relative form, a malformed or truncated escape, an
// encoded NUL, a query and the empty string are all refused.
TEST(PortalPaths, FileUrisBecomeLocalPaths) {
  const struct {
    const char* uri;
    std::optional<std::string> path;
  } cases[] = {
      {"file:///home/ana/clip.avi", "/home/ana/clip.avi"},
      {"file:///home/ana/My%20Videos/caf%C3%A9.mp4", "/home/ana/My Videos/caf\xC3\xA9.mp4"},
      {"FILE://localhost/tmp/a%2fb", "/tmp/a/b"},
      {"file:///run/user/1000/doc/3f2a/clip.avi", "/run/user/1000/doc/3f2a/clip.avi"},
      {"file://server/share/clip.avi", std::nullopt},  // another machine's file
      {"https://example.com/clip.avi", std::nullopt},
      {"file:relative/clip.avi", std::nullopt},
      {"file:///tmp/bad%zzescape", std::nullopt},
      {"file:///tmp/cut%2", std::nullopt},
      {"file:///tmp/nul%00byte", std::nullopt},
      {"file:///tmp/a?query", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(PathFromFileUri(c.uri), c.path) << c.uri;
}

// Each letter becomes a bracket holding both cases while digits, ? and * stay; a bracket set gains
// the other case of each letter after any ! negation; a backslash escape is kept; "*.*" collapses
// to "*"; an unclosed bracket becomes an escaped literal. For example "*.m1v" gives "*.[mM]1[vV]".
TEST(PortalPaths, GlobsIgnoreCase) {
  const struct {
    const char* glob;
    const char* expected;
  } cases[] = {
      {"*.avi", "*.[aA][vV][iI]"},
      {"*.m1v", "*.[mM]1[vV]"},
      {"*.*", "*"},
      {"*", "*"},
      {"clip?.[ab]vi", "[cC][lL][iI][pP]?.[aAbB][vV][iI]"},
      {"*.[!x]", "*.[!xX]"},
      {"\\*.a", "\\*.[aA]"},
      {"[unclosed", "\\[[uU][nN][cC][lL][oO][sS][eE][dD]"},
  };
  for (const auto& c : cases) EXPECT_EQ(CaseInsensitiveGlob(c.glob), c.expected) << c.glob;
}

class FileChooserPortal : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test here needs the private bus, so the whole fixture is skipped when it has no
    // address.
    if (bus_.Address().empty()) GTEST_SKIP() << "dbus-daemon did not start (tools/install-deps.sh installs it)";
  }

  static ChooserRequest VideoRequest() {
    ChooserRequest r;
    r.parentWindow = "x11:3a00007";
    r.title = "Open video";
    r.filters = {{"Video Files", {"*.[aA][vV][iI]", "*.[mM][pP][gG]"}}, {"All Files", {"*"}}};
    // An index into filters: the call is expected to carry the name "All Files" as its current
    // filter.
    r.currentFilter = 1;
    r.currentFolder = "/home/ana/Videos";
    return r;
  }

  PrivateSessionBus bus_;
};

TEST_F(FileChooserPortal, OpenFileCarriesTheRequestAndReturnsTheChosenFile) {
  // The answer is response 0, one URI and the filter name "Video Files". The request asked for
  // index 1, yet the result reports index 0, so chosenFilter follows the portal's answer rather
  // than the request.
  FakePortal portal(bus_.Address(), {0, {"file:///home/ana/Videos/My%20clip.avi"}, "Video Files", false});
  ASSERT_TRUE(portal.Serving());
  // The last argument is the descriptor whose readability cancels the wait, as the cancelling test
  // shows; -1 passes no descriptor.
  const auto result = RunFileChooser(bus_.Address(), VideoRequest(), -1);
  EXPECT_EQ(result.outcome, ChooserOutcome::Chosen) << result.problem;
  EXPECT_EQ(result.path, "/home/ana/Videos/My clip.avi");
  EXPECT_EQ(result.chosenFilter, std::optional<std::size_t>(0));

  const auto calls = portal.Calls();
  ASSERT_EQ(calls.size(), 1u);
  const auto& call = calls[0];
  EXPECT_EQ(call.method, "OpenFile");
  EXPECT_EQ(call.parent, "x11:3a00007");
  EXPECT_EQ(call.title, "Open video");
  using Filters = std::vector<std::pair<std::string, std::vector<std::string>>>;
  EXPECT_EQ(call.filters, (Filters{{"Video Files", {"*.[aA][vV][iI]", "*.[mM][pP][gG]"}}, {"All Files", {"*"}}}));
  EXPECT_EQ(call.currentFilter, "All Files");
  EXPECT_EQ(call.currentFolder, "/home/ana/Videos");
  // An open call is expected to send modal as true and multiple as false.
  EXPECT_EQ(call.modal, std::optional<bool>(true));
  EXPECT_EQ(call.multiple, std::optional<bool>(false));
  EXPECT_TRUE(call.currentName.empty());
}

TEST_F(FileChooserPortal, SaveFileSuggestsTheName) {
  FakePortal portal(bus_.Address(), {0, {"file:///tmp/out.bmp"}, "", false});
  ASSERT_TRUE(portal.Serving());
  ChooserRequest request = VideoRequest();
  request.save = true;
  request.currentName = "snapshot.bmp";
  const auto result = RunFileChooser(bus_.Address(), request, -1);
  EXPECT_EQ(result.outcome, ChooserOutcome::Chosen) << result.problem;
  EXPECT_EQ(result.path, "/tmp/out.bmp");
  // The answer names no filter, so no filter index is reported.
  EXPECT_EQ(result.chosenFilter, std::nullopt);
  const auto calls = portal.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].method, "SaveFile");
  EXPECT_EQ(calls[0].currentName, "snapshot.bmp");
  // A save call is expected not to send multiple at all.
  EXPECT_EQ(calls[0].multiple, std::nullopt);
}

// How each answer of the portal ends the chooser.
TEST_F(FileChooserPortal, ResponsesOtherThanAFileAreCancelsOrFailures) {
  const struct {
    const char* what;
    FakePortal::Answer answer;
    ChooserOutcome outcome;
    bool problemTold;
  } cases[] = {
      {"the user cancelled", {1, {}, "", false}, ChooserOutcome::Cancelled, false},
      {"the portal ended it otherwise", {2, {}, "", false}, ChooserOutcome::Unavailable, true},
      {"a file on another machine", {0, {"sftp://host/clip.avi"}, "", false}, ChooserOutcome::Unavailable, true},
      {"no file named", {0, {}, "", false}, ChooserOutcome::Unavailable, true},
  };
  for (const auto& c : cases) {
    // Each case builds its own portal on the same bus; the one from the previous iteration is
    // destroyed first and releases the name, so this one can own it without queueing.
    FakePortal portal(bus_.Address(), c.answer);
    ASSERT_TRUE(portal.Serving()) << c.what;
    const auto result = RunFileChooser(bus_.Address(), VideoRequest(), -1);
    EXPECT_EQ(result.outcome, c.outcome) << c.what;
    EXPECT_EQ(!result.problem.empty(), c.problemTold) << c.what << ": " << result.problem;
    EXPECT_TRUE(result.path.empty()) << c.what;
  }
}

TEST_F(FileChooserPortal, NoPortalOrNoBusIsUnavailableWithoutComplaint) {
  // With the bus up but no portal owning the name, or with no address at all, the chooser is
  // Unavailable and reports no problem.
  for (const std::string& address : {bus_.Address(), std::string()}) {
    const auto result = RunFileChooser(address, VideoRequest(), -1);
    EXPECT_EQ(result.outcome, ChooserOutcome::Unavailable) << address;
    EXPECT_EQ(result.problem, "") << address;
  }
  // An address that cannot be connected to is also Unavailable, but this time with a problem text.
  const auto gone = RunFileChooser("unix:path=/nonexistent/vexmira-bus", VideoRequest(), -1);
  EXPECT_EQ(gone.outcome, ChooserOutcome::Unavailable);
  EXPECT_NE(gone.problem, "");
}

// The caller gives up (its program is ending): the chooser is closed on the
// portal and the wait ends at once.
TEST_F(FileChooserPortal, CancellingClosesTheRequest) {
  // A silent answer takes the call but never sends Response, so the chooser blocks until it is
  // cancelled.
  FakePortal portal(bus_.Address(), {0, {}, "", true});
  ASSERT_TRUE(portal.Serving());
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  auto waiting = std::async(std::launch::async, [&] { return RunFileChooser(bus_.Address(), VideoRequest(), ends[0]); });
  // Waits up to two seconds (200 times 10 ms) for the call to reach the portal.
  for (int i = 0; i < 200 && portal.Calls().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(portal.Calls().size(), 1u);
  // Still waiting after 100 ms shows the chooser is blocked on the Response rather than giving up.
  EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout) << "it must wait for the user";
  // One byte makes ends[0] readable, which cancels the waiting chooser.
  ASSERT_EQ(::write(ends[1], "x", 1), 1);
  ASSERT_EQ(waiting.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_EQ(waiting.get().outcome, ChooserOutcome::Cancelled);
  ASSERT_TRUE(portal.WaitForClose());
  // The Close must target exactly the request path the portal handed back in its reply.
  EXPECT_EQ(portal.Closed(), std::vector<std::string>{portal.Calls()[0].requestPath});
  ::close(ends[0]);
  ::close(ends[1]);
}
