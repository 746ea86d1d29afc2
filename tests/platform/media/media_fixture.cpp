/*
 * Helpers shared by the media tests. UseDevices parses a JSON device description into a catalog
 * with one synthetic source and registers the media classes with it; FindDevice then searches the
 * registered devices by name. RecordingCallback records each buffer under a mutex and wakes
 * threads waiting on the call count. BuildCameraGraph places a capture filter, a sample grabber
 * and a builder in a new graph, requests a frame size, renders and reads back the connected size.
 * TearDownCameraGraph stops that graph and releases its parts in a fixed order.
 */
#include "media_fixture.h"

#include "platform/base/text.h"

namespace vexmira::media::testing {

void MediaTest::UseDevices(std::string_view json, MediaEnvironment environment) {
  devices::SyntheticConfig config;
  std::string error;
  // A parse failure ends the calling test here with the parser's message, returning before
  // anything is registered.
  ASSERT_EQ(devices::ParseSyntheticConfig(json, ".", &config, &error), S_OK) << error;
  // Any devices already in the environment are replaced by a catalog with only this synthetic
  // source.
  environment.devices = std::make_shared<devices::DeviceCatalog>(
      std::vector<std::shared_ptr<devices::DeviceSource>>{std::make_shared<devices::SyntheticDeviceSource>(config)});
  RegisterMediaClasses(environment);
}

ComPtr<IBaseFilter> MediaTest::FindDevice(std::u16string_view name, const CLSID& category) {
  auto enumerator = Create<ICreateDevEnum>(CLSID_SystemDeviceEnum);
  ComPtr<IEnumMoniker> monikers;
  if (enumerator->CreateClassEnumerator(category, monikers.ReleaseAndGetAddressOf(), 0) != S_OK) return nullptr;
  ComPtr<IBaseFilter> found;
  IMoniker* moniker = nullptr;
  // The loop continues after a match, so when several devices share the name, the last one that
  // binds is returned.
  while (monikers->Next(1, &moniker, nullptr) == S_OK) {
    auto held = ComPtr<IMoniker>::Adopt(moniker);
    ComPtr<IPropertyBag> bag;
    if (FAILED(held->BindToStorage(nullptr, nullptr, IID_IPropertyBag, reinterpret_cast<void**>(bag.ReleaseAndGetAddressOf())))) {
      continue;
    }
    VARIANT value;
    VariantInit(&value);
    HRESULT hr = bag->Read(u"Description", &value, nullptr);
    // Falls back to FriendlyName when Description cannot be read.
    if (FAILED(hr)) hr = bag->Read(u"FriendlyName", &value, nullptr);
    if (SUCCEEDED(hr) && std::u16string_view(value.bstrVal) == name) {
      held->BindToObject(nullptr, nullptr, IID_IBaseFilter, reinterpret_cast<void**>(found.ReleaseAndGetAddressOf()));
    }
    VariantClear(&value);
  }
  return found;
}

HRESULT RecordingCallback::BufferCB(double, BYTE* buffer, LONG length) {
  // Set before the optional sleep, so a test can observe a callback in progress for the whole of
  // m_duration.
  m_inside.store(true);
  if (m_duration.count() > 0) std::this_thread::sleep_for(m_duration);
  {
    std::lock_guard lock(m_mutex);
    ++m_calls;
    m_lastLength = length;
    // Copies the bytes, so LastBuffer can return them after the call.
    m_lastBuffer.assign(buffer, buffer + length);
    m_threads.insert(std::this_thread::get_id());
  }
  m_inside.store(false);
  // Notified after the lock is released; WaitForCalls rechecks m_calls under the lock, so a notify
  // that comes early is not lost.
  m_called.notify_all();
  return S_OK;
}

bool RecordingCallback::WaitForCalls(int count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(m_mutex);
  // Returns false if count is not reached within timeout.
  return m_called.wait_for(lock, timeout, [&] { return m_calls >= count; });
}

int RecordingCallback::Calls() const {
  std::lock_guard lock(m_mutex);
  return m_calls;
}

LONG RecordingCallback::LastLength() const {
  std::lock_guard lock(m_mutex);
  return m_lastLength;
}

std::vector<BYTE> RecordingCallback::LastBuffer() const {
  std::lock_guard lock(m_mutex);
  return m_lastBuffer;
}

std::set<std::thread::id> RecordingCallback::Threads() const {
  std::lock_guard lock(m_mutex);
  return m_threads;
}

namespace {

template <typename T>
ComPtr<T> CreateObject(const CLSID& clsid) {
  ComPtr<T> object;
  // The HRESULT is dropped; on failure the returned pointer is null.
  CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_OF<T>(), reinterpret_cast<void**>(object.ReleaseAndGetAddressOf()));
  return object;
}

}  // namespace

CameraGraph BuildCameraGraph(ComPtr<IBaseFilter> capture, LONG width, LONG height, ISampleGrabberCB* callback) {
  CameraGraph g;
  g.graph = CreateObject<IGraphBuilder>(CLSID_FilterGraph);
  // Any of these may stay null; TearDownCameraGraph checks each before use.
  g.graph.As(&g.window);
  g.graph.As(&g.events);
  g.graph.As(&g.control);
  g.capture = std::move(capture);
  g.grabber = CreateObject<ISampleGrabber>(CLSID_SampleGrabber);
  g.grabber.As(&g.grabberFilter);
  g.builder = CreateObject<ICaptureGraphBuilder2>(CLSID_CaptureGraphBuilder2);
  g.builder->SetFiltergraph(g.graph.Get());
  g.graph->AddFilter(g.capture.Get(), u"Video Capture");

  // Configure the grabber: the wanted size into the pin's format, RGB24 only, into the graph.
  ComPtr<IAMStreamConfig> config;
  // Looks for an interleaved capture pin first, and falls back to the video capture pin when the
  // device has none.
  if (g.builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Interleaved, g.capture.Get(), IID_IAMStreamConfig,
                               reinterpret_cast<void**>(config.ReleaseAndGetAddressOf())) != S_OK) {
    g.builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, g.capture.Get(), IID_IAMStreamConfig,
                             reinterpret_cast<void**>(config.ReleaseAndGetAddressOf()));
  }
  AM_MEDIA_TYPE* format = nullptr;
  if (config) config->GetFormat(&format);
  AM_MEDIA_TYPE rgb{};
  rgb.majortype = MEDIATYPE_Video;
  rgb.subtype = MEDIASUBTYPE_RGB24;
  // The grabber accepts only video in RGB24; all other fields of rgb stay zero.
  g.grabber->SetMediaType(&rgb);
  if (format != nullptr) {
    if (VIDEOINFOHEADER* info = VideoInfoOf(*format)) {
      // For example, a call with 320 and 240 writes those values into the pin's current format
      // before it is set back.
      info->bmiHeader.biWidth = width;
      info->bmiHeader.biHeight = height;
    }
    config->SetFormat(format);  // the device may refuse; it then keeps its own size
    DeleteMediaType(format);
  }
  g.configure = g.graph->AddFilter(g.grabberFilter.Get(), u"Grabber");

  // Render: stream, then interleaved, then video.
  g.render = g.builder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Stream, g.capture.Get(), g.grabberFilter.Get(), nullptr);
  g.renderedType = &MEDIATYPE_Stream;
  if (FAILED(g.render)) {
    g.render = g.builder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Interleaved, g.capture.Get(), g.grabberFilter.Get(), nullptr);
    g.renderedType = &MEDIATYPE_Interleaved;
  }
  if (g.render != S_OK && g.render != VFW_S_NOPREVIEWPIN) {
    g.render = g.builder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, g.capture.Get(), g.grabberFilter.Get(), nullptr);
    g.renderedType = &MEDIATYPE_Video;
  }
  // On failure the graph comes back without its connected size and without a callback; callers
  // check g.render.
  if (g.render != S_OK && g.render != VFW_S_NOPREVIEWPIN) return g;

  AM_MEDIA_TYPE connected{};
  if (SUCCEEDED(g.grabber->GetConnectedMediaType(&connected))) {
    // These record the size the device actually accepted, which can differ from width and height.
    if (VIDEOINFOHEADER* info = VideoInfoOf(connected)) {
      g.connectedWidth = info->bmiHeader.biWidth;
      g.connectedHeight = info->bmiHeader.biHeight;
    }
    FreeMediaType(connected);
  }
  g.grabber->SetBufferSamples(FALSE);
  g.grabber->SetOneShot(FALSE);
  // A value of 1 selects BufferCB as the method the grabber calls.
  if (callback != nullptr) g.grabber->SetCallback(callback, 1);
  return g;
}

void TearDownCameraGraph(CameraGraph& g) {
  // The graph is stopped first, so streaming ends before any part is released.
  if (g.control) g.control->Stop();
  g.control.Reset();
  // Clears the notify window, so no further events are posted.
  if (g.events) g.events->SetNotifyWindow(0, 0, 0);
  g.events.Reset();
  if (g.window) {
    // Detaches the video window from any owner and hides it before the graph is released.
    g.window->put_Owner(0);
    g.window->put_Visible(OAFALSE);
  }
  g.window.Reset();
  g.graph.Reset();
  // Removes the callback before the grabber is released.
  if (g.grabber) g.grabber->SetCallback(nullptr, 0);
  g.grabber.Reset();
  g.grabberFilter.Reset();
  g.capture.Reset();
  g.builder.Reset();
}

}  // namespace vexmira::media::testing
