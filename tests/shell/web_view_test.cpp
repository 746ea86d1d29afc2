// The main window's banner, help button and minimise button: the banner
// shows the web host's banner page, help hands the help page to the
// desktop's opener, minimise minimises.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/main_window_fixture.h"
#include "platform/ui/paint_functions.h"
#include "platform/web/html_view.h"
#include "shell/explorer_pages.h"

namespace {

// The program's application object: the window reads its directory from it.
CvexmiraApp theApp;

// Polls every 5 ms, up to 2000 times (about 10 seconds), for the file to appear, then reads it
// whole; if it never appears, the result is empty.
std::string ReadWhenThere(const std::string& path) {
  for (int i = 0; i < 2000 && !std::filesystem::exists(path); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class BannerAndHelp : public MainWindow {
 protected:
  void SetUp() override {
    // The opener script writes each argument on its own line to opened.tmp and then renames it to
    // opened, so the file appears only once it is complete and ReadWhenThere never reads it
    // half-written.
    opener = dir.Write("opener.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + dir.Path("opened.tmp") + "'\nmv '" +
                                        dir.Path("opened.tmp") + "' '" + dir.Path("opened") + "'\n");
    ::chmod(opener.c_str(), 0755);
    ::setenv("VEXMIRA_URL_OPENER", opener.c_str(), 1);
    ::unsetenv("VEXMIRA_WEB_HOST");
  }
  // The base teardown runs first, while the environment variables are still set, and the variables
  // are cleared afterwards.
  void TearDown() override {
    MainWindow::TearDown();
    ::unsetenv("VEXMIRA_URL_OPENER");
    ::unsetenv("VEXMIRA_WEB_HOST");
  }

  // Asks the banner's HTML view for its state; tests compare the answer with kHtmlViewShowing.
  LRESULT BannerStatus() const { return window->m_banner.SendMessage(vexmira::web::HVM_STATUS); }

  // Sends the same WM_COMMAND/BN_CLICKED that the button would send to its parent, and it is
  // handled before SendMessage returns.
  void Click(CWnd& button) {
    window->SendMessage(WM_COMMAND, MAKEWPARAM(button.GetDlgCtrlID(), BN_CLICKED), reinterpret_cast<LPARAM>(button.m_hWnd));
  }

  std::string opener;
};

TEST_F(BannerAndHelp, TheBannerShowsTheHostsBannerPage) {
  dir.Write("site/banner.php", R"(<html><body style="margin:0; background:#38a8ff"></body></html>)");
  ::setenv("VEXMIRA_WEB_HOST", dir.Path("site").c_str(), 1);  // a folder, without the final slash
  Start(kTwoCameras);
  // Waits until the page is showing, then flushes painting so that the pixel read reflects the
  // page; the centre pixel must be the page's background colour.
  ASSERT_TRUE(PumpUntil([&] { return BannerStatus() == vexmira::web::kHtmlViewShowing; }));
  vexmira::ui::FlushPainting();
  RECT banner{};
  window->m_banner.GetClientRect(&banner);
  EXPECT_EQ(vexmira::ui::WindowPixel(window->m_banner.m_hWnd, banner.right / 2, banner.bottom / 2), RGB(0x38, 0xa8, 0xff));
}

TEST_F(BannerAndHelp, TheBundledBannerShowsWhenNoHostIsSet) {
  const std::filesystem::path pages = std::filesystem::path(VEXMIRA_PAGES_DIR);
  // The bundled pages are copied under dir/pages, where the help case later writes its own
  // index.html.
  std::filesystem::copy(pages, dir.Path("pages"), std::filesystem::copy_options::recursive);
  Start(kTwoCameras);
  ASSERT_TRUE(PumpUntil([&] { return BannerStatus() == vexmira::web::kHtmlViewShowing; }));
  vexmira::ui::FlushPainting();
  // The bundled banner: its accent line under the top border, and its panel.
  const HWND banner = window->m_banner.m_hWnd;
  EXPECT_EQ(vexmira::ui::WindowPixel(banner, 200, 1), RGB(0x38, 0xa8, 0xff));
  EXPECT_EQ(vexmira::ui::WindowPixel(banner, 200, 2), RGB(0x38, 0xa8, 0xff));
  EXPECT_EQ(vexmira::ui::WindowPixel(banner, 5, 70), RGB(0x1f, 0x23, 0x29));
}

TEST_F(BannerAndHelp, HelpOpensTheHelpPageOfTheHost) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::function<std::string()> expected;
  };
  // The cases run in order on one window: only the first starts it, and each case changes
  // VEXMIRA_WEB_HOST before its click.
  const Case cases[] = {
      {"a web host", [] { ::setenv("VEXMIRA_WEB_HOST", "https://vexmira.example/site", 1); },
       [] { return std::string("https://vexmira.example/site/help"); }},
      {"the bundled pages, help being a folder",
       [&] {
         ::unsetenv("VEXMIRA_WEB_HOST");
         dir.Write("pages/help/index.html", "<p>help</p>");
       },
       [&] { return FileUrlFromPath(dir.Path("pages/help/index.html")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removing the previous output makes ReadWhenThere wait for this click's result instead of the
    // last one.
    std::filesystem::remove(dir.Path("opened"));
    c.arrange();
    if (!window) Start(kTwoCameras);
    const std::string title = Text(*window);
    const bool iconic = window->IsIconic();
    Click(window->m_helpButton);
    std::string opened = ReadWhenThere(dir.Path("opened"));
    // The opener prints each argument followed by a newline, so a single URL comes back as the URL
    // plus "\n".
    EXPECT_EQ(opened, c.expected() + "\n");
    // The window stays as it was.
    EXPECT_EQ(Text(*window), title);
    EXPECT_EQ(window->IsIconic(), iconic);
  }
}

TEST_F(BannerAndHelp, MinimiseMinimisesToTheTaskBarAndKeepsTheTitle) {
  Start(kTwoCameras);
  window->ShowWindow(SW_SHOW);
  window->SetWindowText("something else");
  Click(window->m_minimizeButton);
  // The predicate is never true, so this only pumps messages for 50 ms so that the minimise can
  // take effect.
  PumpUntil([] { return false; }, std::chrono::milliseconds(50));
  EXPECT_TRUE(window->IsIconic());
  EXPECT_TRUE(window->IsWindowVisible());  // not hidden in the tray
  // The title reverts to "vexmiraBeta" even though it was set to something else just before the
  // click.
  EXPECT_EQ(Text(*window), "vexmiraBeta");
}

}  // namespace
