#pragma once
// The classes of the media layer and the environment they work in. At
// start-up the application registers them once with RegisterMediaClasses;
// from then on CoCreateInstance makes graphs, builders, enumerators,
// grabbers and renderers by their class ids.

#include <functional>
#include <memory>
#include <string>

#include "platform/devices/device_catalog.h"
#include "platform/media/audio_output.h"
#include "platform/media/graph_event_poster.h"
#include "platform/media/graph_interfaces.h"
#include "platform/media/property_frame_presenter.h"
#include "platform/media/video_window_host.h"

inline constexpr CLSID CLSID_FilterGraph{0xe436ebb3, 0x524f, 0x11ce, {0x9f, 0x53, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
inline constexpr CLSID CLSID_CaptureGraphBuilder2{0xbf87b6e1, 0x8c27, 0x11d0, {0xb3, 0xf0, 0x00, 0xaa, 0x00, 0x37, 0x61, 0xc5}};
inline constexpr CLSID CLSID_SampleGrabber{0xc1f400a0, 0x3f08, 0x11d3, {0x9f, 0x0b, 0x00, 0x60, 0x08, 0x03, 0x9e, 0x37}};
inline constexpr CLSID CLSID_NullRenderer{0xc1f400a4, 0x3f08, 0x11d3, {0x9f, 0x0b, 0x00, 0x60, 0x08, 0x03, 0x9e, 0x37}};
inline constexpr CLSID CLSID_VideoRenderer{0x70e102b0, 0x5556, 0x11ce, {0x97, 0xc0, 0x00, 0xaa, 0x00, 0x55, 0x59, 0x5a}};
inline constexpr CLSID CLSID_VideoRendererDefault{0x6bc1cffa, 0x8fc1, 0x4261, {0xac, 0x22, 0xcf, 0xb4, 0xcc, 0x38, 0xdb, 0x50}};
inline constexpr CLSID CLSID_DSoundRender{0x79376820, 0x07d0, 0x11cf, {0xa2, 0x4d, 0x00, 0x20, 0xaf, 0xd7, 0x97, 0x67}};
inline constexpr CLSID CLSID_AudioRender{0xe30629d1, 0x27e5, 0x11ce, {0x87, 0x5d, 0x00, 0x60, 0x8c, 0xb7, 0x80, 0x66}};
inline constexpr CLSID CLSID_SmartTee{0xcc58e280, 0x8aa1, 0x11d1, {0xb3, 0xf1, 0x00, 0xaa, 0x00, 0x37, 0x61, 0xc5}};
inline constexpr CLSID CLSID_Colour{0x1643e180, 0x90f5, 0x11ce, {0x97, 0xd5, 0x00, 0xaa, 0x00, 0x55, 0x59, 0x5a}};

// Classes of this platform.
inline constexpr CLSID CLSID_VexmiraVideoCapture{0x3f1d2a90, 0x6c4e, 0x4b8a, {0x9d, 0x12, 0x7e, 0x05, 0xa1, 0xc3, 0x40, 0x01}};
inline constexpr CLSID CLSID_VexmiraAudioCapture{0x3f1d2a90, 0x6c4e, 0x4b8a, {0x9d, 0x12, 0x7e, 0x05, 0xa1, 0xc3, 0x40, 0x02}};
inline constexpr CLSID CLSID_VexmiraCrossbar{0x3f1d2a90, 0x6c4e, 0x4b8a, {0x9d, 0x12, 0x7e, 0x05, 0xa1, 0xc3, 0x40, 0x03}};
inline constexpr CLSID CLSID_VexmiraDeviceControlsPage{0x3f1d2a90, 0x6c4e, 0x4b8a, {0x9d, 0x12, 0x7e, 0x05, 0xa1, 0xc3, 0x40, 0x04}};
inline constexpr CLSID CLSID_VexmiraCrossbarPage{0x3f1d2a90, 0x6c4e, 0x4b8a, {0x9d, 0x12, 0x7e, 0x05, 0xa1, 0xc3, 0x40, 0x05}};
inline constexpr CLSID CLSID_VexmiraPropertyFrame{0x3f1d2a90, 0x6c4e, 0x4b8a, {0x9d, 0x12, 0x7e, 0x05, 0xa1, 0xc3, 0x40, 0x06}};

// What the media classes rely on from the rest of the platform. Every
// member may be left empty; the class then works headless. Each function
// is called on the application's thread unless its comment says otherwise.
struct MediaEnvironment {
  // The devices the system device enumerator lists. Empty: none.
  std::shared_ptr<vexmira::devices::DeviceCatalog> devices;
  // Makes the window of each video renderer. Empty: headless windows.
  VideoWindowHostFactory makeVideoWindowHost;
  // Plays what audio renderers receive. Empty: sound is consumed silently.
  AudioOutputFactory makeAudioOutput;
  // Posts graph events to windows. Empty: events are only read with GetEvent.
  std::shared_ptr<GraphEventPoster> eventPoster;
  // Shows property frames. Empty: a scripted presenter that closes each frame with OK.
  std::shared_ptr<PropertyFramePresenter> propertyFramePresenter;
  // Makes the kernel-streaming object of the virtual camera "VexmiraBeta",
  // which its filter hands out as IKsObject. Empty: the filter has none.
  // Called once per filter, on whichever thread first asks the filter for
  // IKsObject (the frame path asks on the streaming thread).
  std::function<HRESULT(IUnknown** object)> makeVirtualCameraObject;
  // Opens a media file as a source filter for RenderFile. Empty: files can't be rendered.
  std::function<HRESULT(std::u16string_view path, IBaseFilter** source)> openMediaFile;
};

// Registers every media class with the given environment, replacing earlier
// registrations. Objects made before keep the environment they were made with.
void RegisterMediaClasses(const MediaEnvironment& environment);
void UnregisterMediaClasses();
