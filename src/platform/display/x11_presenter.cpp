#include "platform/display/x11_presenter.h"

namespace vexmira::display {

std::unique_ptr<X11Presenter> X11Presenter::Open(std::string& error) {
  error = "not available";
  return nullptr;
}

}  // namespace vexmira::display
