#pragma once
// The style every page starts from: how each element displays before the
// page's own style sheets, in the manner of a browser's defaults.

namespace vexmira::web {

const char* DefaultStyleSheet();

}  // namespace vexmira::web
