#pragma once
// How a filter graph posts its event notification to the window named by
// IMediaEventEx::SetNotifyWindow. The window layer provides a poster built
// on PostMessage.

#include "platform/media/graph_interfaces.h"

class GraphEventPoster {
 public:
  virtual ~GraphEventPoster() = default;
  // Called once for each queued event, on the thread that queued it (often
  // a streaming thread), while the graph's event queue is locked so that the
  // window always finds the event it is told of. Must only post (never send,
  // never call back into the graph, never wait for the window's thread) and return.
  virtual void Post(OAHWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
};
