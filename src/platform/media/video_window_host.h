#pragma once
// The binding between a video renderer and the window it draws in. The
// renderer keeps the state its IVideoWindow calls set and asks the host to
// carry each change out; the window layer provides a host that makes a
// real child window of `owner`, moves and shows it, forwards input to the
// message drain, and paints the frames of the renderer's frame store. The
// headless host accepts every change and paints nothing.

#include <functional>
#include <memory>
#include <string>

#include "platform/media/graph_interfaces.h"
#include "platform/media/video_frame_store.h"

struct VideoWindowState {
  OAHWND owner = 0;
  OAHWND messageDrain = 0;
  LONG style = 0x06CF0000;  // overlapped window, clipping children and siblings
  LONG styleEx = 0;
  bool visible = false;
  bool autoShow = true;
  LONG windowState = 5;  // shown normally
  LONG left = 0;
  LONG top = 0;
  LONG width = 320;
  LONG height = 240;
  std::u16string caption = u"ActiveMovie Window";
  LONG borderColor = 0;
  bool fullScreen = false;
  bool cursorHidden = false;
};

enum class VideoWindowChange {
  kCaption,
  kStyle,
  kStyleEx,
  kAutoShow,
  kWindowState,
  kVisible,
  kPosition,
  kOwner,
  kMessageDrain,
  kBorderColor,
  kFullScreen,
  kCursor,
};

class VideoWindowHost {
 public:
  virtual ~VideoWindowHost() = default;

  // Application thread. The window must take on `state`, of which `change`
  // is new. A failure goes back to the IVideoWindow caller and the renderer
  // keeps its previous state.
  virtual HRESULT Apply(const VideoWindowState& state, VideoWindowChange change) = 0;
  // Application thread: SetWindowForeground.
  virtual HRESULT BringToForeground(bool focus) = 0;
  // Application thread: NotifyOwnerMessage, a message the owner passes on.
  virtual HRESULT OwnerMessage(OAHWND window, LONG message, LONG_PTR wParam, LONG_PTR lParam) = 0;
  // Streaming thread: a new frame is in the store. Must not paint here; a
  // window host posts itself a repaint.
  virtual void FrameArrived() = 0;
};

// Makes the host of one renderer, which draws the frames of `frames`.
using VideoWindowHostFactory = std::function<std::unique_ptr<VideoWindowHost>(std::shared_ptr<VideoFrameStore> frames)>;

// A host without a window: every change is accepted, frames stay in the store.
std::unique_ptr<VideoWindowHost> MakeHeadlessVideoWindowHost(std::shared_ptr<VideoFrameStore> frames);
