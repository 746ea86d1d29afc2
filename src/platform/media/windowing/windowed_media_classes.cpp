/*
 * Wires the window layer into media registration. WithWindowHooks overwrites three hooks of a
 * given environment, and RegisterWindowedMediaClasses applies it to the configured environment
 * before registering.
 */
#include "platform/media/windowing/windowed_media_classes.h"

#include "platform/media/media_configuration.h"
#include "platform/media/windowing/child_video_window_host.h"
#include "platform/media/windowing/dialog_property_frame_presenter.h"
#include "platform/media/windowing/posting_graph_event_poster.h"

namespace vexmira::media::windowing {

// The environment is taken by value, so the caller's copy is untouched and every other field
// passes through as given.
MediaEnvironment WithWindowHooks(MediaEnvironment environment) {
  environment.makeVideoWindowHost = &MakeChildVideoWindowHost;
  environment.eventPoster = MakePostingGraphEventPoster();
  environment.propertyFramePresenter = MakeDialogPropertyFramePresenter();
  return environment;
}

}  // namespace vexmira::media::windowing

void RegisterWindowedMediaClasses() {
  RegisterMediaClasses(vexmira::media::windowing::WithWindowHooks(MediaEnvironmentFromConfiguration()));
}
