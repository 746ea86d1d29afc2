/*
 * Builds the table that maps each media class id to a factory and hands it to the COM class
 * registry. Each factory captures a shared, read-only copy of the MediaEnvironment, so the objects
 * it makes keep the settings in force at registration. Each renderer factory serves two class ids.
 * All property frames share one presenter, chosen at registration.
 */
#include "platform/media/media_classes.h"

#include "platform/com/class_registry.h"
#include "platform/media/filters/audio_renderer.h"
#include "platform/media/filters/color_converter.h"
#include "platform/media/filters/renderer_filter.h"
#include "platform/media/filters/sample_grabber_filter.h"
#include "platform/media/filters/smart_tee.h"
#include "platform/media/filters/video_renderer.h"
#include "platform/media/enumeration/system_device_enum.h"
#include "platform/media/graph/capture_graph_builder.h"
#include "platform/media/graph/filter_graph.h"
#include "platform/media/pages/crossbar_page.h"
#include "platform/media/pages/device_controls_page.h"
#include "platform/media/pages/property_frame_service.h"

namespace {

using namespace vexmira::media;

// A factory that makes a new object with `make` and answers `iid` from it.
template <typename Make>
ClassFactory FactoryOf(Make make) {
  return [make](REFIID iid, void** object) -> HRESULT {
    // A null out pointer fails with E_POINTER before any object is made.
    if (object == nullptr) return E_POINTER;
    auto* created = make();
    const HRESULT hr = created->QueryInterface(iid, object);
    // Release drops the factory's own reference once QueryInterface has added the caller's. On
    // success the caller holds the object; on failure nothing here keeps it. The query's result is
    // returned unchanged.
    created->Release();
    return hr;
  };
}

// One class id and the factory that RegisterComClass receives for it.
struct Registration {
  CLSID clsid;
  ClassFactory factory;
};

std::vector<Registration> MediaRegistrations(const std::shared_ptr<const MediaEnvironment>& environment) {
  // An empty presenter is replaced by one scripted presenter, shared by every property frame
  // service this registration makes.
  auto presenter = environment->propertyFramePresenter
                       ? environment->propertyFramePresenter
                       : std::shared_ptr<PropertyFramePresenter>(std::make_shared<ScriptedPropertyFramePresenter>());
  // Each renderer factory is built once and reused, so the two video class ids make the same
  // renderer type from the same environment, as do the two audio class ids.
  auto videoRenderer = FactoryOf([environment] { return new VideoRenderer(environment->makeVideoWindowHost); });
  auto audioRenderer = FactoryOf([environment] { return new AudioRenderer(environment->makeAudioOutput); });
  return {
      {CLSID_FilterGraph, FactoryOf([environment] { return new FilterGraph(environment); })},
      {CLSID_CaptureGraphBuilder2, FactoryOf([] { return new CaptureGraphBuilder(); })},
      {CLSID_SystemDeviceEnum, FactoryOf([environment] { return new SystemDeviceEnum(environment); })},
      {CLSID_SampleGrabber, FactoryOf([] { return new SampleGrabberFilter(); })},
      {CLSID_NullRenderer, FactoryOf([] { return new NullRenderer(); })},
      {CLSID_VideoRenderer, videoRenderer},
      {CLSID_VideoRendererDefault, videoRenderer},
      {CLSID_DSoundRender, audioRenderer},
      {CLSID_AudioRender, audioRenderer},
      {CLSID_SmartTee, FactoryOf([] { return new SmartTee(); })},
      {CLSID_Colour, FactoryOf([] { return new ColorConverter(); })},
      {CLSID_VexmiraDeviceControlsPage, FactoryOf([] { return new DeviceControlsPage(); })},
      {CLSID_VexmiraCrossbarPage, FactoryOf([] { return new CrossbarPage(); })},
      {CLSID_VexmiraPropertyFrame, FactoryOf([presenter] { return new PropertyFrameService(presenter); })},
  };
}

}  // namespace

void RegisterMediaClasses(const MediaEnvironment& environment) {
  // The copy keeps the registered factories apart from the caller's struct, which may change or go
  // away afterwards.
  const auto shared = std::make_shared<const MediaEnvironment>(environment);
  for (auto& registration : MediaRegistrations(shared)) RegisterComClass(registration.clsid, std::move(registration.factory));
}

void UnregisterMediaClasses() {
  // An empty environment serves only to produce the same list of class ids; none of its factories
  // is called.
  for (const auto& registration : MediaRegistrations(std::make_shared<const MediaEnvironment>())) {
    UnregisterComClass(registration.clsid);
  }
}
