#pragma once
// The processing amplifier of a capture device: picture controls such as
// brightness, contrast and saturation, in the device's own ranges.

#include "platform/com/unknown.h"

enum VideoProcAmpProperty {
  VideoProcAmp_Brightness = 0,
  VideoProcAmp_Contrast = 1,
  VideoProcAmp_Hue = 2,
  VideoProcAmp_Saturation = 3,
  VideoProcAmp_Sharpness = 4,
  VideoProcAmp_Gamma = 5,
  VideoProcAmp_ColorEnable = 6,
  VideoProcAmp_WhiteBalance = 7,
  VideoProcAmp_BacklightCompensation = 8,
  VideoProcAmp_Gain = 9,
};

enum VideoProcAmpFlags {
  VideoProcAmp_Flags_Auto = 0x1,
  VideoProcAmp_Flags_Manual = 0x2,
};

struct IAMVideoProcAmp : IUnknown {
  // E_PROP_ID_UNSUPPORTED for a property the device doesn't have.
  virtual HRESULT GetRange(LONG property, LONG* minimum, LONG* maximum, LONG* step, LONG* defaultValue,
                           LONG* capsFlags) = 0;
  // E_INVALIDARG for a value outside the range.
  virtual HRESULT Set(LONG property, LONG value, LONG flags) = 0;
  virtual HRESULT Get(LONG property, LONG* value, LONG* flags) = 0;

 protected:
  ~IAMVideoProcAmp() = default;
};

inline constexpr IID IID_IAMVideoProcAmp{0xc6e13360, 0x30ac, 0x11d0, {0xa1, 0x8c, 0x00, 0xa0, 0xc9, 0x11, 0x89, 0x56}};
VEXMIRA_DECLARE_IID(IAMVideoProcAmp, IID_IAMVideoProcAmp);
