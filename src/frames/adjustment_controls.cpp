// The six adjustment sliders and their reset buttons. Brightness, contrast
// and saturation go to the camera's processing amplifier when it has the
// property (device mode), else they are done in software; the colour gains
// are always done in software. Every change ends in OnAdjustmentsChanged.

#include "app/vexmira_dlg.h"
#include "resources/resource_ids.h"

namespace {

// Fixed range and default of a picture adjustment done in software.
struct SoftwareRange {
  std::int32_t minimum;
  std::int32_t maximum;
  std::int32_t defaultValue;
};

// Saturation runs 0..100 with 50 neutral; brightness, contrast and any other property get
// -100..100 with 0 neutral.
SoftwareRange SoftwareRangeOf(VideoProcAmpProperty property) {
  return property == VideoProcAmp_Saturation ? SoftwareRange{0, 100, 50} : SoftwareRange{-100, 100, 0};
}

}  // namespace

// Any property other than brightness and contrast falls to the saturation slider, so only the
// three picture properties should be passed.
CSliderCtrl& CvexmiraDlg::SliderOf(VideoProcAmpProperty property) {
  switch (property) {
    case VideoProcAmp_Brightness:
      return m_brightnessSlider;
    case VideoProcAmp_Contrast:
      return m_contrastSlider;
    default:
      return m_saturationSlider;
  }
}

// Same mapping as SliderOf, onto the matching record in m_adjustmentSettings.
AdjustmentControl& CvexmiraDlg::ControlOf(VideoProcAmpProperty property) {
  switch (property) {
    case VideoProcAmp_Brightness:
      return m_adjustmentSettings.brightness;
    case VideoProcAmp_Contrast:
      return m_adjustmentSettings.contrast;
    default:
      return m_adjustmentSettings.saturation;
  }
}

// Release notification from one of the sliders: the position is applied and 0 marks it handled.
void CvexmiraDlg::OnSliderReleased(UINT id, NMHDR*, LRESULT* result) {
  ApplySliderPosition(id);
  *result = 0;
}

// Copies a slider's position into the settings; the three picture sliders also send it to the
// camera's amplifier when one is present. An unknown id returns before OnAdjustmentsChanged, so
// nothing is rebuilt.
void CvexmiraDlg::ApplySliderPosition(UINT id) {
  auto applyPicture = [this](VideoProcAmpProperty property) {
    const std::int32_t position = SliderOf(property).GetPos();
    // Stored in every mode, since BuildCurveSet reads value when the adjustment is done in
    // software.
    ControlOf(property).value = position;
    if (m_pVideoProcAmp) m_pVideoProcAmp->Set(property, position, VideoProcAmp_Flags_Manual);
  };
  switch (id) {
    case IDC_BRIGHTNESS_SLIDER:
      applyPicture(VideoProcAmp_Brightness);
      break;
    case IDC_CONTRAST_SLIDER:
      applyPicture(VideoProcAmp_Contrast);
      break;
    case IDC_SATURATION_SLIDER:
      applyPicture(VideoProcAmp_Saturation);
      break;
    case IDC_RED_SLIDER:
      m_adjustmentSettings.red = m_redSlider.GetPos();
      break;
    case IDC_GREEN_SLIDER:
      m_adjustmentSettings.green = m_greenSlider.GetPos();
      break;
    case IDC_BLUE_SLIDER:
      m_adjustmentSettings.blue = m_blueSlider.GetPos();
      break;
    default:
      return;
  }
  OnAdjustmentsChanged();
}

// A keyboard move ends with TB_ENDTRACK and no release notification. The
// check is posted so that a mouse release, which sends TB_ENDTRACK just
// before its release notification, is taken once, by the release.
void CvexmiraDlg::OnSliderScrolled(UINT code, UINT, CWnd* control) {
  // Only the end of a move is handled; the intermediate scroll codes are ignored.
  if (code != TB_ENDTRACK || control == nullptr) return;
  const int id = control->GetDlgCtrlID();
  // Ids outside the brightness-to-blue range are not adjustment sliders and are dropped.
  if (id < IDC_BRIGHTNESS_SLIDER || id > IDC_BLUE_SLIDER) return;
  PostMessage(WM_SLIDER_KEYBOARD_MOVE, static_cast<WPARAM>(id), 0);
}

// Runs the posted check: the position is applied only when the slider shows a value the settings
// do not yet hold. After a mouse release the release handler has already stored it, so taken
// equals shown and nothing is applied twice; after a keyboard move of red from 0 to 5, red still
// holds 0, so 5 is applied.
LRESULT CvexmiraDlg::OnSliderKeyboardMove(WPARAM sliderId, LPARAM) {
  std::int32_t taken = 0;
  std::int32_t shown = 0;
  switch (sliderId) {
    case IDC_BRIGHTNESS_SLIDER:
      taken = m_adjustmentSettings.brightness.value;
      shown = m_brightnessSlider.GetPos();
      break;
    case IDC_CONTRAST_SLIDER:
      taken = m_adjustmentSettings.contrast.value;
      shown = m_contrastSlider.GetPos();
      break;
    case IDC_SATURATION_SLIDER:
      taken = m_adjustmentSettings.saturation.value;
      shown = m_saturationSlider.GetPos();
      break;
    case IDC_RED_SLIDER:
      taken = m_adjustmentSettings.red;
      shown = m_redSlider.GetPos();
      break;
    case IDC_GREEN_SLIDER:
      taken = m_adjustmentSettings.green;
      shown = m_greenSlider.GetPos();
      break;
    case IDC_BLUE_SLIDER:
      taken = m_adjustmentSettings.blue;
      shown = m_blueSlider.GetPos();
      break;
    default:
      return 0;
  }
  if (taken != shown) ApplySliderPosition(static_cast<UINT>(sliderId));
  return 0;
}

// Resets one picture adjustment. In device mode the slider and camera both go to the camera's
// default; otherwise the slider gets its software range back and the software default, for
// saturation 0..100 at 50.
void CvexmiraDlg::ResetPictureAdjustment(VideoProcAmpProperty property) {
  AdjustmentControl& control = ControlOf(property);
  CSliderCtrl& slider = SliderOf(property);
  // Needs both an amplifier and a device-mode control; without an amplifier a control still marked
  // byDevice takes the software branch.
  if (m_pVideoProcAmp && control.byDevice) {
    slider.SetPos(control.defaultValue);
    control.value = control.defaultValue;
    m_pVideoProcAmp->Set(property, control.defaultValue, VideoProcAmp_Flags_Manual);
    slider.EnableWindow(TRUE);
  } else {
    const SoftwareRange range = SoftwareRangeOf(property);
    slider.SetRange(range.minimum, range.maximum);
    control.value = range.defaultValue;
    slider.SetPos(control.value);
  }
  OnAdjustmentsChanged();
}

void CvexmiraDlg::OnBrightnessReset() { ResetPictureAdjustment(VideoProcAmp_Brightness); }
void CvexmiraDlg::OnContrastReset() { ResetPictureAdjustment(VideoProcAmp_Contrast); }
void CvexmiraDlg::OnSaturationReset() { ResetPictureAdjustment(VideoProcAmp_Saturation); }

// A gain of 0 is neutral and switches that channel's gain curve off in BuildCurveSet.
void CvexmiraDlg::OnRedReset() {
  m_redSlider.SetPos(0);
  m_adjustmentSettings.red = 0;
  OnAdjustmentsChanged();
}

void CvexmiraDlg::OnGreenReset() {
  m_greenSlider.SetPos(0);
  m_greenSlider.Invalidate();
  m_adjustmentSettings.green = 0;
  OnAdjustmentsChanged();
}

void CvexmiraDlg::OnBlueReset() {
  m_blueSlider.SetPos(0);
  m_blueSlider.Invalidate();
  m_adjustmentSettings.blue = 0;
  OnAdjustmentsChanged();
}

// Record and slider both get the fixed software range, and value returns to the default, so an
// earlier device value is dropped.
void CvexmiraDlg::SetSoftwareMode(VideoProcAmpProperty property) {
  const SoftwareRange range = SoftwareRangeOf(property);
  AdjustmentControl& control = ControlOf(property);
  control.minimum = range.minimum;
  control.maximum = range.maximum;
  control.defaultValue = range.defaultValue;
  control.value = range.defaultValue;
  control.byDevice = false;
  SliderOf(property).SetRange(range.minimum, range.maximum, TRUE);
  SliderOf(property).SetPos(range.defaultValue);
}

// Takes the camera's range and default for the property; with no amplifier or a failed GetRange it
// falls back to SetSoftwareMode.
void CvexmiraDlg::SetDeviceMode(VideoProcAmpProperty property) {
  LONG minimum = 0;
  LONG maximum = 0;
  LONG step = 0;
  LONG defaultValue = 0;
  LONG caps = 0;
  if (!m_pVideoProcAmp || FAILED(m_pVideoProcAmp->GetRange(property, &minimum, &maximum, &step, &defaultValue, &caps))) {
    SetSoftwareMode(property);
    return;
  }
  AdjustmentControl& control = ControlOf(property);
  control.minimum = minimum;
  control.maximum = maximum;
  control.defaultValue = defaultValue;
  control.byDevice = true;
  LONG value = 0;
  LONG flags = 0;
  // When Get fails the control starts at the camera's default instead of an old value.
  control.value = SUCCEEDED(m_pVideoProcAmp->Get(property, &value, &flags)) ? value : defaultValue;
  SliderOf(property).SetRange(minimum, maximum, TRUE);
  SliderOf(property).SetPos(control.value);
}

// Returns all six adjustments to software mode and neutral values. The resets at the end run after
// SetSoftwareMode has cleared byDevice, so each takes the software branch; each of them also ends
// in OnAdjustmentsChanged, so the curves are rebuilt several times.
void CvexmiraDlg::PutAdjustmentsInSoftwareMode() {
  SetSoftwareMode(VideoProcAmp_Brightness);
  SetSoftwareMode(VideoProcAmp_Contrast);
  SetSoftwareMode(VideoProcAmp_Saturation);
  for (CSliderCtrl* gain : {&m_blueSlider, &m_greenSlider, &m_redSlider}) gain->SetPos(0);
  m_adjustmentSettings.blue = 0;
  m_adjustmentSettings.green = 0;
  m_adjustmentSettings.red = 0;
  OnAdjustmentsChanged();
  OnSaturationReset();
  OnContrastReset();
  OnBrightnessReset();
}

// Rebuilds the curves from the settings; for a still image it restarts the graph, and in every
// case it repaints the video area.
void CvexmiraDlg::OnAdjustmentsChanged() {
  m_adjustmentTables.Update(m_adjustmentSettings, m_imageShown != FALSE);
  if (m_imageShown) {
    // A still image passes the grabber once per cue: run it again so the new
    // adjustments reach the screen and the virtual camera.
    StopPlayback();
    if (!m_pMediaControl || FAILED(m_pMediaControl->Run())) MessageBox("Run returns error.", "Error");
    m_paused = FALSE;
  }
  m_videoArea.Invalidate(TRUE);
}
