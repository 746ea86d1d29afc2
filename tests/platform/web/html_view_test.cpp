// The web view in a headless window: a page with text, a styled block and a
// PNG picture drawn pixel for pixel; clicked links reaching the opener; an
// address that cannot be reached leaving the control blank while the window
// thread goes on.

#include "platform/web/html_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/gdi.h"
#include "platform/ui/ui_test_support.h"
#include "platform/web/web_test_support.h"
#include "support/temp_dir.h"

namespace {

using vexmira::web::HVM_NAVIGATE;
using vexmira::web::HVM_STATUS;
using vexmira::web::kHtmlViewFailed;
using vexmira::web::kHtmlViewLoading;
using vexmira::web::kHtmlViewShowing;

constexpr int kViewWidth = 300;
constexpr int kViewHeight = 200;

class HtmlViewTest : public ui_test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    parent = MakeTopLevel(40, 40, 400, 300);
    view = CreateWindowExA(0, "HtmlView", "", WS_CHILD | WS_VISIBLE, 20, 20, kViewWidth, kViewHeight, parent,
                           reinterpret_cast<HMENU>(1023), nullptr, nullptr);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(vexmira::web::AttachHtmlView(view, {[this](const std::string& url) { opened.push_back(url); }}));
    ui_test::Pump();
  }

  LRESULT Status() const { return SendMessageA(view, HVM_STATUS, 0, 0); }

  void Navigate(const std::string& url) { SendMessageA(view, HVM_NAVIGATE, 0, reinterpret_cast<LPARAM>(url.c_str())); }

  // Shows `html` as the page file:///<dir>/page.html and waits for it and
  // everything it asked for.
  void Show(const std::string& html) {
    Navigate("file://" + dir.Write("page.html", html));
    ASSERT_TRUE(web_test::PumpUntil([&] { return Status() == kHtmlViewShowing; })) << "status " << Status();
    vexmira::ui::FlushPainting();
  }

  void ClickView(int x, int y) {
    POINT at{x, y};
    ClientToScreen(view, &at);
    ui_test::Click(at.x, at.y);
    ui_test::Pump();
  }

  // How many pixels of the view's rectangle differ from `colour`.
  int PixelsOtherThan(COLORREF colour, const RECT& area) const {
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) count += vexmira::ui::WindowPixel(view, x, y) != colour ? 1 : 0;
    return count;
  }

  TempDir dir;
  HWND parent = nullptr;
  HWND view = nullptr;
  std::vector<std::string> opened;
};

TEST_F(HtmlViewTest, DrawsTextAStyledBlockAndAPngPicture) {
  web_test::SolidPng(dir, "pic.png", 16, 16, 0x0000FF);
  Show(R"(<html><body style="margin:0; background:#ffffff">
    <p style="margin:0; height:20px; font-size:16px; color:#000000">Hello view</p>
    <div style="margin:10px 0 0 10px; width:60px; height:30px; background:#0a8f8f; border:3px solid #ff0000"></div>
    <img src="pic.png" style="display:block; margin:10px 0 0 100px">
  </body></html>)");
  using vexmira::ui::WindowPixel;
  // The block: border box (10, 30) to (76, 66), its inside teal.
  EXPECT_EQ(WindowPixel(view, 43, 48), RGB(0x0a, 0x8f, 0x8f));
  EXPECT_EQ(WindowPixel(view, 11, 31), RGB(255, 0, 0));
  EXPECT_EQ(WindowPixel(view, 74, 64), RGB(255, 0, 0));
  EXPECT_EQ(WindowPixel(view, 9, 48), RGB(255, 255, 255));
  // The picture: 16 x 16 at (100, 76), blue, and white around it.
  EXPECT_EQ(WindowPixel(view, 100, 76), RGB(0, 0, 255));
  EXPECT_EQ(WindowPixel(view, 115, 91), RGB(0, 0, 255));
  EXPECT_EQ(WindowPixel(view, 117, 84), RGB(255, 255, 255));
  EXPECT_EQ(WindowPixel(view, 108, 93), RGB(255, 255, 255));
  // The text: dark glyph pixels on its line, none below the picture.
  int dark = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 150; ++x) dark += GetRValue(WindowPixel(view, x, y)) < 100 ? 1 : 0;
  EXPECT_GT(dark, 40);
  EXPECT_EQ(PixelsOtherThan(RGB(255, 255, 255), RECT{0, 100, kViewWidth, kViewHeight}), 0);
  // The parent's pixels beside the view are its own.
  EXPECT_EQ(vexmira::ui::WindowPixel(parent, 10, 10), GetSysColor(COLOR_WINDOW));
}

TEST_F(HtmlViewTest, AStyleSheetOfThePageAppliesWhenItArrives) {
  dir.Write("look.css", "#box { background: #00ff00; width: 50px; height: 50px; }");
  Show(R"(<html><head><link rel="stylesheet" href="look.css"></head>
    <body style="margin:0"><div id="box"></div></body></html>)");
  EXPECT_EQ(vexmira::ui::WindowPixel(view, 25, 25), RGB(0, 255, 0));
  EXPECT_EQ(vexmira::ui::WindowPixel(view, 60, 25), RGB(255, 255, 255));
}

TEST_F(HtmlViewTest, AClickedLinkReachesTheOpenerWithItsAbsoluteAddress) {
  struct Case {
    std::string href;
    std::string expected;  // empty: nothing is opened
  };
  const std::string page = "file://" + dir.Path("page.html");
  const std::vector<Case> cases = {
      {"https://example.org/x?y=1", "https://example.org/x?y=1"},
      {"help/index.html#camera", "file://" + dir.Path("help/index.html#camera")},
      {"mailto:someone@example.org", "mailto:someone@example.org"},
      {"javascript:alert(1)", ""},
      {"#top", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.href);
    opened.clear();
    Show(R"(<html><body style="margin:0"><a href=")" + c.href +
         R"(" style="display:block; width:100px; height:30px; background:#00ff00">Go</a></body></html>)");
    ClickView(50, 15);
    ClickView(200, 100);  // outside the link: nothing
    if (c.expected.empty()) {
      EXPECT_TRUE(opened.empty());
    } else {
      EXPECT_EQ(opened, std::vector<std::string>{c.expected});
    }
  }
  EXPECT_EQ(Status(), kHtmlViewShowing);  // the view still shows its own page
}

TEST_F(HtmlViewTest, ALinkToALocalFileFromAWebPageIsNotOpened) {
  web_test::LocalServer server(
      "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n"
      "<html><body style=\"margin:0\"><a href=\"file:///etc/hostname\" style=\"display:block; width:100px; "
      "height:30px; background:#00ff00\">x</a></body></html>");
  Navigate(server.Url("/banner.php"));
  ASSERT_TRUE(web_test::PumpUntil([&] { return Status() == kHtmlViewShowing; }));
  vexmira::ui::FlushPainting();
  EXPECT_EQ(vexmira::ui::WindowPixel(view, 50, 15), RGB(0, 255, 0));  // it came over http
  ClickView(50, 15);
  EXPECT_TRUE(opened.empty());
}

TEST_F(HtmlViewTest, AnAddressNobodyAnswersLeavesTheControlBlank) {
  // A port that refuses: the fetch fails and the control shows its parent.
  const int closed = [] {
    web_test::LocalServer gone;
    const std::string url = gone.Url();
    return std::stoi(url.substr(url.rfind(':') + 1));
  }();
  Navigate("http://127.0.0.1:" + std::to_string(closed) + "/banner.php");
  ASSERT_TRUE(web_test::PumpUntil([&] { return (Status() & kHtmlViewFailed) != 0; }));
  vexmira::ui::FlushPainting();
  EXPECT_EQ(Status() & kHtmlViewShowing, 0);
  EXPECT_EQ(PixelsOtherThan(GetSysColor(COLOR_WINDOW), RECT{0, 0, kViewWidth, kViewHeight}), 0);
}

TEST_F(HtmlViewTest, AServerThatNeverAnswersDoesNotHoldTheWindowThread) {
  web_test::LocalServer silent;
  Navigate(silent.Url("/banner.php"));
  // The fetch is under way: the server has the connection and says nothing.
  ASSERT_TRUE(web_test::PumpUntil([&] { return silent.Connections() > 0; }));
  // Meanwhile the window thread handles its messages and paints.
  PostMessageA(parent, WM_USER + 7, 0, 0);
  ui_test::Pump();
  EXPECT_EQ(ui_test::RecordingWindow::Messages(WM_USER + 7).size(), 1u);
  vexmira::ui::FlushPainting();
  EXPECT_EQ(Status(), kHtmlViewLoading);
  EXPECT_EQ(PixelsOtherThan(GetSysColor(COLOR_WINDOW), RECT{0, 0, kViewWidth, kViewHeight}), 0);
  // Going away stops the fetch.
  EXPECT_TRUE(DestroyWindow(view));
  view = nullptr;
}

TEST_F(HtmlViewTest, ANewPageReplacesTheOldOneAndAFailedOneBlanksIt) {
  Show(R"(<html><body style="margin:0; background:#ff00ff"></body></html>)");
  EXPECT_EQ(vexmira::ui::WindowPixel(view, 150, 100), RGB(255, 0, 255));
  Navigate("file://" + dir.Path("missing.html"));
  ASSERT_TRUE(web_test::PumpUntil([&] { return (Status() & kHtmlViewFailed) != 0; }));
  InvalidateRect(parent, nullptr, TRUE);
  vexmira::ui::FlushPainting();
  EXPECT_EQ(PixelsOtherThan(GetSysColor(COLOR_WINDOW), RECT{0, 0, kViewWidth, kViewHeight}), 0);
}

}  // namespace
