#pragma once
// The pictures of the program, as bitmap files (14-byte file header, 40-byte
// info header, rows bottom-up). The build renders each from its SVG in
// art/ and embed-resource generates these functions; each view stays valid
// for the life of the program.

#include <cstdint>
#include <span>

namespace vexmira::resources::embedded {

// IDR_MAINFRAME, 32 bits per pixel with straight alpha, square.
std::span<const std::uint8_t> ProgramIcon16();
std::span<const std::uint8_t> ProgramIcon32();
std::span<const std::uint8_t> ProgramIcon48();
std::span<const std::uint8_t> ProgramIcon64();
// IDB_IDLE_PICTURE, 248 x 188, 24 bits per pixel.
std::span<const std::uint8_t> IdlePicture();
// IDB_VIDEO_AREA, 246 x 190, 24 bits per pixel.
std::span<const std::uint8_t> VideoArea();
// IDB_SKIN_BACKGROUND, 513 x 543, 24 bits per pixel, the key colour RGB(167, 79, 255)
// outside the window's outline.
std::span<const std::uint8_t> SkinBackground();

// The built-in skin's buttons and drop-down list box parts (the IDB_ ids of
// 145 to 185), 24 bits per pixel, opaque, each at its size in resource_ids.h.
std::span<const std::uint8_t> CloseButton();
std::span<const std::uint8_t> CloseButtonActive();
std::span<const std::uint8_t> MinimizeButton();
std::span<const std::uint8_t> MinimizeButtonActive();
std::span<const std::uint8_t> HelpButton();
std::span<const std::uint8_t> HelpButtonDown();
std::span<const std::uint8_t> AdvancedButton();
std::span<const std::uint8_t> AdvancedButtonDown();
std::span<const std::uint8_t> PlayButton();
std::span<const std::uint8_t> PlayButtonOver();
std::span<const std::uint8_t> PlayButtonDown();
std::span<const std::uint8_t> PlayButtonDisabled();
std::span<const std::uint8_t> PauseButton();
std::span<const std::uint8_t> PauseButtonOver();
std::span<const std::uint8_t> PauseButtonDown();
std::span<const std::uint8_t> PauseButtonDisabled();
std::span<const std::uint8_t> StopButton();
std::span<const std::uint8_t> StopButtonOver();
std::span<const std::uint8_t> StopButtonDown();
std::span<const std::uint8_t> StopButtonDisabled();
std::span<const std::uint8_t> SoundButton();
std::span<const std::uint8_t> SoundMutedButton();
std::span<const std::uint8_t> ToTrayButton();
std::span<const std::uint8_t> ToTrayButtonDown();
std::span<const std::uint8_t> FileOpenButton();
std::span<const std::uint8_t> FileOpenButtonDown();
std::span<const std::uint8_t> ColourReset();
std::span<const std::uint8_t> ColourResetActive();
std::span<const std::uint8_t> BrightnessReset();
std::span<const std::uint8_t> ContrastReset();
std::span<const std::uint8_t> SaturationReset();
std::span<const std::uint8_t> PictureResetActive();
std::span<const std::uint8_t> ComboLeft();
std::span<const std::uint8_t> ComboMiddle();
std::span<const std::uint8_t> ComboArrow();
std::span<const std::uint8_t> ListLeft();
std::span<const std::uint8_t> ListRight();
std::span<const std::uint8_t> ListTop();
std::span<const std::uint8_t> ListBottom();

}  // namespace vexmira::resources::embedded
