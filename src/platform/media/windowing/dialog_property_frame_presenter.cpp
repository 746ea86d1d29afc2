/*
 * Presents a property frame either as the real modal dialog or, when a dialog script is active, by
 * playing the script's next "frame" answer through the scripted presenter. The scripted path logs
 * the caption together with a description of the answer and of each change's result.
 */
#include "platform/media/windowing/dialog_property_frame_presenter.h"

#include "platform/base/text.h"
#include "platform/media/windowing/frame_script_answer.h"
#include "platform/media/windowing/property_frame_dialog.h"
#include "platform/ui/dialog_script.h"

namespace vexmira::media::windowing {

namespace {

class DialogPropertyFramePresenter final : public PropertyFramePresenter {
 public:
  HRESULT Present(const PropertyFrameRequest& request) override {
    // The active script is checked on every call, so each frame chooses its path anew.
    if (ui::DialogScript* script = ui::DialogScript::Active()) return PresentScripted(*script, request);
    return ShowPropertyFrameDialog(request);
  }

 private:
  static HRESULT PresentScripted(ui::DialogScript& script, const PropertyFrameRequest& request) {
    const std::optional<std::string> text = script.Take("frame");
    PropertyFrameAnswer answer;
    if (text) {
      answer = ParseFrameScriptAnswer(*text);
    } else {
      // Cancelling avoids a modal dialog in a run where nobody can answer it.
      answer.ok = false;  // an unattended run never waits: no answer left cancels
    }
    ScriptedPropertyFramePresenter scripted;
    scripted.Queue(answer);
    const HRESULT result = scripted.Present(request);
    const auto shown = scripted.Presented();
    // The last presented entry is the request just made; if none was recorded, the empty result
    // list makes every change log as refused.
    const std::vector<HRESULT> changeResults = shown.empty() ? std::vector<HRESULT>{} : shown.back().changeResults;
    script.Log("frame", {Utf8FromWide(request.caption)}, DescribeFrameAnswer(answer, changeResults));
    return result;
  }
};

}  // namespace

std::shared_ptr<PropertyFramePresenter> MakeDialogPropertyFramePresenter() {
  return std::make_shared<DialogPropertyFramePresenter>();
}

}  // namespace vexmira::media::windowing
