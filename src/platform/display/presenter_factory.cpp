/*
 * Picks the presenter named by VEXMIRA_DISPLAY, or x11 when DISPLAY is set and headless when it is
 * not. An x11 display that cannot be opened, or an unknown name, ends in a headless presenter,
 * with a note on standard error giving the reason.
 */
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/display/headless_presenter.h"
#include "platform/display/presenter.h"
#include "platform/display/x11_presenter.h"

namespace vexmira::display {

std::unique_ptr<Presenter> CreatePresenterFromEnvironment() {
  const char* chosen = std::getenv("VEXMIRA_DISPLAY");
  const char* display = std::getenv("DISPLAY");
  // An empty variable counts as unset, so VEXMIRA_DISPLAY set but empty with DISPLAY set to :0
  // gives x11.
  std::string name = chosen != nullptr && *chosen != '\0' ? chosen : (display != nullptr && *display != '\0' ? "x11" : "headless");
  if (name == "x11") {
    std::string error;
    if (auto x11 = X11Presenter::Open(error)) return x11;
    std::fprintf(stderr, "vexmira: cannot use the x11 display (%s); running headless\n", error.c_str());
  } else if (name != "headless") {
    std::fprintf(stderr, "vexmira: unknown VEXMIRA_DISPLAY '%s'; running headless\n", name.c_str());
  }
  return std::make_unique<HeadlessPresenter>(HeadlessPresenter::ScreenFromEnvironment());
}

}  // namespace vexmira::display
