#include "platform/media/windowing/posting_graph_event_poster.h"

#include "platform/media/windowing/window_handle.h"
#include "platform/ui/message_functions.h"

namespace vexmira::media::windowing {

namespace {

class PostingGraphEventPoster final : public GraphEventPoster {
 public:
  void Post(OAHWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
    // A window that is gone takes no message; the event stays in the graph's
    // queue for GetEvent.
    PostMessageA(WindowFromOa(window), message, wParam, lParam);
  }
};

}  // namespace

std::shared_ptr<GraphEventPoster> MakePostingGraphEventPoster() { return std::make_shared<PostingGraphEventPoster>(); }

}  // namespace vexmira::media::windowing
