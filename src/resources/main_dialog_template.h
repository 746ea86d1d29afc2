#pragma once
// Dialog template IDD_VEXMIRA_DIALOG: the main window and its controls.

#include "platform/ui/dialog_functions.h"

namespace vexmira::resources {

vexmira::ui::DialogTemplate MainDialogTemplate();

}  // namespace vexmira::resources
