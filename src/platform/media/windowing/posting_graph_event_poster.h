#pragma once
// Graph events as window messages: each queued event posts the message the
// application chose with SetNotifyWindow to its window. Post is called on
// whichever thread queued the event (often a streaming thread) and only
// posts, so the window's thread reads the events when it gets the message.

#include <memory>

#include "platform/media/graph_event_poster.h"

namespace vexmira::media::windowing {

std::shared_ptr<GraphEventPoster> MakePostingGraphEventPoster();

}  // namespace vexmira::media::windowing
