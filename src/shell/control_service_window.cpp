// The main window's side of the control service: starting and stopping it,
// and carrying out each request as the window message it stands for, on
// the window's thread.

#include <cstdio>

#include "app/vexmira_dlg.h"
#include "frames/format_names.h"
#include "platform/bus/bus_address.h"
#include "shell/control_service.h"

namespace {

// Trailing blanks are part of a format's label; a message reads better without them.
std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Every item's text in index order; an empty list gives an empty vector.
std::vector<std::string> Entries(const CComboBox& list) {
  std::vector<std::string> entries;
  const int count = list.GetCount();
  for (int index = 0; index < count; ++index) {
    std::string text;
    list.GetLBText(index, text);
    entries.push_back(std::move(text));
  }
  return entries;
}

// Empty text when nothing is selected, since GetCurSel is then negative.
std::string SelectedEntry(const CComboBox& list) {
  std::string text;
  const int selected = list.GetCurSel();
  if (selected >= 0) list.GetLBText(selected, text);
  return text;
}

// Serves each request by sending the window the message it stands for and then reading the
// controls back, so an outcome reports what the window actually did rather than what was asked.
class MainWindowSteering final : public ControlWindow {
 public:
  explicit MainWindowSteering(CvexmiraDlg& window) : window_(window) {}

  // An action value outside these four cases gets kErrorNothingRequested.
  ControlOutcome Carry(const ControlRequest& request) override {
    switch (request.action) {
      case ControlAction::SelectDevice: return SelectDevice(request);
      case ControlAction::SetFormat: return SetFormat(request);
      case ControlAction::SetFrameRate: return SetFrameRate(request);
      case ControlAction::Restore: return Restore(request);
    }
    return {control_bus::kErrorNothingRequested, "Unknown request"};
  }

  // Device and format come from the lists' shown text, the frame rate from the selected entry, so
  // it is empty when no entry is selected.
  ControlStatus Status() override {
    ControlStatus status;
    status.devices = Entries(window_.m_deviceCombo);
    window_.m_deviceCombo.GetWindowText(status.device);
    status.formats = Entries(window_.m_formatCombo);
    window_.m_formatCombo.GetWindowText(status.format);
    status.frameRates = Entries(window_.m_frameRateCombo);
    status.frameRate = SelectedEntry(window_.m_frameRateCombo);
    status.running = CameraRuns();
    status.visible = window_.IsWindowVisible() != FALSE;
    return status;
  }

 private:
  // What ApplyFormat takes for a running camera.
  bool CameraRuns() const {
    return window_.m_running && !window_.m_noVideoWindow && window_.m_pMediaControl;
  }

  // SendMessage returns only after the window has handled the message, which is why every caller
  // can read the controls right after. For WM_COPYDATA the block points into message.copyData,
  // which lives until this method returns.
  void Deliver(const ControlRequest& request) {
    OutsideMessage message = MessageForRequest(request);
    if (message.message == WM_COPYDATA) {
      COPYDATASTRUCT block;
      block.cbData = static_cast<DWORD>(message.copyData.size());
      block.lpData = message.copyData.data();
      window_.SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&block));
    } else {
      window_.SendMessage(message.message, message.wParam, message.lParam);
    }
  }

  ControlOutcome SelectDevice(const ControlRequest& request) {
    const std::string& name = request.deviceName;
    std::string shown;
    window_.m_deviceCombo.GetWindowText(shown);
    // The same lookup the window makes: the first entry that begins with the name.
    const int found = shown == name ? CB_ERR : window_.m_deviceCombo.FindString(0, name.c_str());
    std::string chosen;
    // Read before delivery, so an error names the entry the lookup matched even if the window
    // changes its text.
    if (found != CB_ERR) window_.m_deviceCombo.GetLBText(found, chosen);
    // The window gets the request even when no entry matches.
    Deliver(request);
    // This test must come before the not-found one, because found is CB_ERR here too.
    if (shown == name) return {{}, shown};
    if (found == CB_ERR) return {control_bus::kErrorDeviceNotFound, "Device '" + name + "' not found in list!"};
    // For example, "Cam" matching "Camera X" that the window could not start gives
    // kErrorDeviceNotStarted naming "Camera X".
    if (!CameraRuns()) return {control_bus::kErrorDeviceNotStarted, "Device '" + chosen + "' could not be started"};
    std::string now;
    window_.m_deviceCombo.GetWindowText(now);
    return {{}, now};
  }

  ControlOutcome SetFormat(const ControlRequest& request) {
    // The label may carry trailing blanks; it is compared exactly with the list's text, and
    // Trimmed only for the message.
    const std::string label = FormatLabel(static_cast<std::int32_t>(request.width), static_cast<std::int32_t>(request.height));
    // With no running camera the request is not delivered at all.
    if (!CameraRuns()) return {control_bus::kErrorNotRunning, "No camera is running, so no format can be applied"};
    Deliver(request);
    std::string now;
    window_.m_formatCombo.GetWindowText(now);
    if (now != label) {
      return {control_bus::kErrorFormatNotOffered,
              "The device does not offer the format " + Trimmed(label) + "; the format stays " + Trimmed(now)};
    }
    return {{}, now};
  }

  ControlOutcome SetFrameRate(const ControlRequest& request) {
    const int count = window_.m_frameRateCombo.GetCount();
    const int entry = static_cast<int>(request.frameRate);
    // With four entries this reads "entries 1 to 3 choose a rate", as entry 0 is not a rate.
    const std::string choices = "entries 1 to " + std::to_string(count - 1) + " choose a rate";
    if (entry == 0) {
      // Entry 0 stands for no request at all: the window drops it.
      Deliver(request);
      return {control_bus::kErrorNothingRequested, "Frame-rate entry 0 asks for nothing and the frame rate stays " +
                                                       SelectedEntry(window_.m_frameRateCombo) + "; " + choices};
    }
    // An entry past the list's end is refused without reaching the window.
    if (entry >= count) {
      return {control_bus::kErrorFrameRateNotOffered, "There is no frame-rate entry " + std::to_string(entry) + "; " + choices};
    }
    if (!CameraRuns()) return {control_bus::kErrorNotRunning, "No camera is running, so no frame rate can be applied"};
    Deliver(request);
    // Success only when the selection moved to the requested entry; otherwise the window kept
    // another rate.
    if (window_.m_frameRateCombo.GetCurSel() != entry) {
      return {control_bus::kErrorFrameRateNotOffered, "The frame rate stays " + SelectedEntry(window_.m_frameRateCombo)};
    }
    return {{}, SelectedEntry(window_.m_frameRateCombo)};
  }

  ControlOutcome Restore(const ControlRequest& request) {
    Deliver(request);
    // Only visibility after delivery decides the outcome; a visible but iconic window reports
    // "minimized".
    if (window_.IsWindowVisible() == FALSE) {
      return {control_bus::kErrorStillHidden, "The window is still hidden: its tray icon could not be removed"};
    }
    return {{}, window_.IsIconic() ? "minimized" : "shown"};
  }

  CvexmiraDlg& window_;
};

}  // namespace

// Does nothing while a service is held, so the service is started once.
void CvexmiraDlg::StartControlService() {
  if (m_controlService) return;
  const std::string address = vexmira::bus::SessionBusAddress();
  // A session without a bus is no fault: nobody can steer the window then.
  if (address.empty()) return;
  // The steering object is bound to this dialog, and the window handle lets the service signal the
  // window, whose OnControlRequest then serves the queue on its own thread.
  ControlServiceStart started = ControlService::Start(m_hWnd, std::make_unique<MainWindowSteering>(*this), address);
  if (!started.service) {
    // On failure m_controlService stays null, so a later call tries again.
    std::fprintf(stderr, "vexmira: other programs can't steer this window: %s\n", started.problem.c_str());
    return;
  }
  m_controlService = std::move(started.service);
}

void CvexmiraDlg::StopControlService() {
  // The service object is kept after Stop, so StartControlService returns early while it is held.
  if (m_controlService) m_controlService->Stop();
}

LRESULT CvexmiraDlg::OnControlRequest(WPARAM, LPARAM) {
  // Returns 0 whether or not a service exists.
  if (m_controlService) m_controlService->ServePending();
  return 0;
}
