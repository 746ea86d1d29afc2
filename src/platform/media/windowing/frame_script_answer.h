#pragma once
// The answer to a property frame in a dialog script ("frame ANSWER"):
// items separated by ';', each either a change or how the frame closes:
//
//   LABEL=VALUE        set the control with that label on the first page
//   PAGE:LABEL=VALUE   ... on page PAGE, counted from 1
//   ok | cancel        close with OK (the default) or Cancel
//
// e.g. "frame Brightness=40; Contrast=10; ok". VALUE is the device's own
// value (for a list, the value of the choice; for a check box 1 or 0).
// An item that is neither is kept as a change that no control takes, so
// it shows as refused in the log.

#include <string>
#include <string_view>
#include <vector>

#include "platform/media/property_frame_presenter.h"

namespace vexmira::media::windowing {

PropertyFrameAnswer ParseFrameScriptAnswer(std::string_view text);

// The answer as the dialog log shows it: each change with "refused" when
// its result failed, then OK or CANCEL.
std::string DescribeFrameAnswer(const PropertyFrameAnswer& answer, const std::vector<HRESULT>& changeResults);

}  // namespace vexmira::media::windowing
