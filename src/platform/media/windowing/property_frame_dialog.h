#pragma once
// The modal property frame as a dialog: a group per page, a row per
// control (a slider with its value, a drop-down list, or a check box), and
// OK and Cancel. Each change of a control goes to its page at once; a
// change the page refuses puts the control back to the page's value.
// Runs on the application's thread; returns when the dialog closes, S_OK
// for OK and S_FALSE for Cancel (or closing the window), E_FAIL when the
// dialog could not be made.

#include "platform/media/property_frame_presenter.h"

namespace vexmira::media::windowing {

// Control ids: the first control of the frame is kFirstFrameControlId, the
// next one more, and so on in page order; the value shown beside a slider
// has its id plus kFrameValueOffset.
inline constexpr WORD kFirstFrameControlId = 1000;
inline constexpr WORD kFrameValueOffset = 1000;

HRESULT ShowPropertyFrameDialog(const PropertyFrameRequest& request);

}  // namespace vexmira::media::windowing
