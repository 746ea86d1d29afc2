// The classes every program has: dialogs, buttons, combo boxes and their
// lists, list boxes, statics, edits, track bars, tooltips, popup menus and
// the HTML view.

#include "platform/gfx/gdi.h"
#include "platform/ui/controls/builtin_classes.h"
#include "platform/ui/desktop.h"
#include "platform/ui/window_functions.h"

namespace vexmira::ui {

// Each entry becomes a new WindowClass holding its name, procedure, style and background, handed
// to Desktop::AddClass.
void RegisterBuiltInClasses(Desktop& desktop) {
  struct Entry {
    const char* name;
    WNDPROC procedure;
    UINT style;
    HBRUSH background;
  };
  // Dialogs use COLOR_BTNFACE + 1 as a brush, the system colour index plus one; the other classes
  // have no class background. The combo box's drop-down list shares the list box procedure but has
  // CS_SAVEBITS in place of CS_PARENTDC.
  const Entry entries[] = {
      {"#32770", DialogClassProcedure, CS_DBLCLKS | CS_SAVEBITS, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)},
      {"#32768", PopupMenuProcedure, CS_DBLCLKS | CS_SAVEBITS, nullptr},
      {"Button", ButtonProcedure, CS_DBLCLKS | CS_PARENTDC, nullptr},
      {"ComboBox", ComboBoxProcedure, CS_DBLCLKS | CS_PARENTDC, nullptr},
      {"ComboLBox", ListBoxProcedure, CS_DBLCLKS | CS_SAVEBITS, nullptr},
      {"ListBox", ListBoxProcedure, CS_DBLCLKS | CS_PARENTDC, nullptr},
      {"Static", StaticProcedure, CS_DBLCLKS | CS_PARENTDC, nullptr},
      {"Edit", EditProcedure, CS_DBLCLKS | CS_PARENTDC, nullptr},
      {"msctls_trackbar32", TrackBarProcedure, CS_DBLCLKS, nullptr},
      {"tooltips_class32", TooltipProcedure, CS_SAVEBITS, nullptr},
      {"HtmlView", HtmlViewProcedure, CS_DBLCLKS, nullptr},
  };
  for (const Entry& e : entries) {
    auto c = std::make_shared<WindowClass>();
    c->name = e.name;
    c->procedure = e.procedure;
    c->style = e.style;
    c->background = e.background;
    desktop.AddClass(std::move(c));
  }
}

}  // namespace vexmira::ui
