// The main window's banner and help button.

#include <cstdio>
#include <cstdlib>

#include "app/vexmira_app.h"
#include "app/vexmira_dlg.h"
#include "platform/web/shell_execute.h"
#include "shell/explorer_pages.h"

namespace {

// The variable is read on each call, so a change counts from the next page; a nonempty value that
// is neither URL nor absolute path is reported and the bundled pages are used.
std::string PageUrl(const char* path) {
  const auto& app = *static_cast<CvexmiraApp*>(AfxGetApp());
  const char* configured = std::getenv("VEXMIRA_WEB_HOST");
  if (configured != nullptr && *configured != '\0' && !IsWebHostSetting(configured)) {
    std::fprintf(stderr, "vexmira: VEXMIRA_WEB_HOST \"%s\" is neither a URL nor an absolute path; using the pages beside the program\n",
                 configured);
  }
  return WebPageUrl(WebHostUrl(app.m_appDirectory, configured), path);
}

}  // namespace

void CvexmiraDlg::NavigateBanner() {
  const std::string url = PageUrl(kBannerPagePath);
  m_banner.Navigate(url.c_str(), nullptr, nullptr, nullptr, nullptr);
}

void CvexmiraDlg::OnHelpClicked() {
  const std::string url = PageUrl(kHelpPagePath);
  // Help opens maximised in whatever the system opens the URL with, not in the banner.
  ShellExecuteA(m_hWnd, "open", url.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
}
