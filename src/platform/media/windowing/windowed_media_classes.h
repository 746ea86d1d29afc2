#pragma once
// The media classes working with real windows: video renderers draw in
// windows of the window layer, graph events arrive as posted messages and
// property frames are modal dialogs (or answered by the dialog script).
//
// The application calls RegisterWindowedMediaClasses once at start-up, on
// its user-interface thread, after the window layer's presenter is chosen.

#include "platform/media/media_classes.h"

namespace vexmira::media::windowing {

// `environment` with its window hooks set to the window layer's.
MediaEnvironment WithWindowHooks(MediaEnvironment environment);

}  // namespace vexmira::media::windowing

// Registers the media classes over the configured devices
// (MediaEnvironmentFromConfiguration) with the window layer's hooks.
void RegisterWindowedMediaClasses();
