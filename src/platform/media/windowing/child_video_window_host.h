#pragma once
// The video renderer's window on the window layer. The host makes its
// window when one is needed: a child of the owner given with put_Owner, or
// a top-level window when the renderer is shown without an owner (or full
// screen). Style, position, visibility and caption follow the renderer's
// state; mouse and keyboard messages go to the message drain. Full screen
// makes it a top-level window over the whole screen. Hiding the pointer
// (HideCursor) fails with E_NOTIMPL: the window layer has no pointer shapes.
//
// Apply, BringToForeground and OwnerMessage run on the application's
// thread, which owns the window; FrameArrived runs on the streaming thread
// and only posts the window a repaint request.

#include <memory>

#include "platform/media/video_window_host.h"

namespace vexmira::media::windowing {

std::unique_ptr<VideoWindowHost> MakeChildVideoWindowHost(std::shared_ptr<VideoFrameStore> frames);

}  // namespace vexmira::media::windowing
