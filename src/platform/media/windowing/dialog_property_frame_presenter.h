#pragma once
// The property frame of the window layer. Without a dialog script it shows
// the modal dialog of property_frame_dialog.h; when VEXMIRA_DIALOGS names a
// script, it shows nothing and takes the script's next "frame" answer (see
// frame_script_answer.h), making its changes on the pages the way the
// scripted presenter does, and logs the frame. With no answer left the
// frame is cancelled. Present runs on the application's thread.

#include <memory>

#include "platform/media/property_frame_presenter.h"

namespace vexmira::media::windowing {

std::shared_ptr<PropertyFramePresenter> MakeDialogPropertyFramePresenter();

}  // namespace vexmira::media::windowing
