#pragma once
// The filter graph: holds filters by name, connects their pins (adding
// converters and renderers where needed), runs and stops them in stream
// order, queues their events, and passes the seeking, video-window and
// volume calls on to the filters that can serve them. Called on the
// application's thread; filters report events from their streaming threads.
//
// Ownership: the graph holds a reference to each of its filters; filters
// point back at the graph without one. When the graph goes, it stops its
// filters, disconnects every pin (connected pins hold each other) and lets
// go of them.

#include <memory>
#include <string>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/media/core/com_object.h"
#include "platform/media/graph/graph_events.h"
#include "platform/media/media_classes.h"

namespace vexmira::media {

// Answered only by this platform's graph, with its IGraphBuilder, so that a
// builder can reach the graph's own building steps.
inline constexpr IID IID_VexmiraFilterGraph{0x3f1d2a90, 0x6c4e, 0x4b8a, {0x9d, 0x12, 0x7e, 0x05, 0xa1, 0xc3, 0x41, 0x04}};

class FilterGraph final : public ComObject<IGraphBuilder, IMediaControl, IMediaEventEx, IMediaEventSink,
                                           IMediaSeeking, IVideoWindow, IBasicAudio> {
 public:
  explicit FilterGraph(std::shared_ptr<const MediaEnvironment> environment);

  HRESULT QueryInterface(REFIID iid, void** object) override;

  // IFilterGraph
  HRESULT AddFilter(IBaseFilter* filter, LPCWSTR name) override;
  HRESULT RemoveFilter(IBaseFilter* filter) override;
  HRESULT EnumFilters(IEnumFilters** filters) override;
  HRESULT FindFilterByName(LPCWSTR name, IBaseFilter** filter) override;
  HRESULT ConnectDirect(IPin* output, IPin* input, const AM_MEDIA_TYPE* type) override;
  HRESULT Reconnect(IPin* pin) override;
  HRESULT Disconnect(IPin* pin) override;
  HRESULT SetDefaultSyncSource() override { return S_OK; }

  // IGraphBuilder
  HRESULT Connect(IPin* output, IPin* input) override;
  HRESULT Render(IPin* output) override;
  HRESULT RenderFile(LPCWSTR file, LPCWSTR playList) override;
  HRESULT AddSourceFilter(LPCWSTR file, LPCWSTR name, IBaseFilter** filter) override;
  HRESULT SetLogFile(UINT_PTR) override { return S_OK; }
  HRESULT Abort() override { return S_OK; }
  HRESULT ShouldOperationContinue() override { return S_OK; }

  // IMediaControl
  HRESULT Run() override;
  HRESULT Pause() override;
  HRESULT Stop() override;
  HRESULT GetState(LONG milliseconds, OAFilterState* state) override;
  HRESULT RenderFile(BSTR file) override;
  HRESULT StopWhenReady() override;

  // IMediaEvent(Ex), IMediaEventSink
  HRESULT GetEventHandle(OAEVENT* handle) override;
  HRESULT GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG milliseconds) override;
  HRESULT WaitForCompletion(LONG milliseconds, LONG* code) override;
  HRESULT CancelDefaultHandling(LONG code) override;
  HRESULT RestoreDefaultHandling(LONG code) override;
  HRESULT FreeEventParams(LONG code, LONG_PTR param1, LONG_PTR param2) override;
  HRESULT SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instance) override;
  HRESULT SetNotifyFlags(LONG flags) override;
  HRESULT GetNotifyFlags(LONG* flags) override;
  HRESULT Notify(LONG code, LONG_PTR param1, LONG_PTR param2) override;

  // IMediaSeeking: passed on to the sources that can seek.
  HRESULT GetCapabilities(DWORD* capabilities) override;
  HRESULT CheckCapabilities(DWORD* capabilities) override;
  HRESULT IsFormatSupported(const GUID* format) override;
  HRESULT QueryPreferredFormat(GUID* format) override;
  HRESULT GetTimeFormat(GUID* format) override;
  HRESULT IsUsingTimeFormat(const GUID* format) override;
  HRESULT SetTimeFormat(const GUID* format) override;
  HRESULT GetDuration(LONGLONG* duration) override;
  HRESULT GetStopPosition(LONGLONG* stop) override;
  HRESULT GetCurrentPosition(LONGLONG* current) override;
  HRESULT ConvertTimeFormat(LONGLONG* target, const GUID* targetFormat, LONGLONG source,
                            const GUID* sourceFormat) override;
  HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) override;
  HRESULT GetPositions(LONGLONG* current, LONGLONG* stop) override;
  HRESULT GetAvailable(LONGLONG* earliest, LONGLONG* latest) override;
  HRESULT SetRate(double rate) override;
  HRESULT GetRate(double* rate) override;
  HRESULT GetPreroll(LONGLONG* preroll) override;

  // IVideoWindow: passed on to the video renderer; E_NOINTERFACE without one.
  HRESULT put_Caption(BSTR caption) override;
  HRESULT get_Caption(BSTR* caption) override;
  HRESULT put_WindowStyle(LONG style) override;
  HRESULT get_WindowStyle(LONG* style) override;
  HRESULT put_WindowStyleEx(LONG style) override;
  HRESULT get_WindowStyleEx(LONG* style) override;
  HRESULT put_AutoShow(LONG autoShow) override;
  HRESULT get_AutoShow(LONG* autoShow) override;
  HRESULT put_WindowState(LONG state) override;
  HRESULT get_WindowState(LONG* state) override;
  HRESULT put_Visible(LONG visible) override;
  HRESULT get_Visible(LONG* visible) override;
  HRESULT put_Left(LONG left) override;
  HRESULT get_Left(LONG* left) override;
  HRESULT put_Width(LONG width) override;
  HRESULT get_Width(LONG* width) override;
  HRESULT put_Top(LONG top) override;
  HRESULT get_Top(LONG* top) override;
  HRESULT put_Height(LONG height) override;
  HRESULT get_Height(LONG* height) override;
  HRESULT put_Owner(OAHWND owner) override;
  HRESULT get_Owner(OAHWND* owner) override;
  HRESULT put_MessageDrain(OAHWND drain) override;
  HRESULT get_MessageDrain(OAHWND* drain) override;
  HRESULT get_BorderColor(LONG* color) override;
  HRESULT put_BorderColor(LONG color) override;
  HRESULT get_FullScreenMode(LONG* fullScreen) override;
  HRESULT put_FullScreenMode(LONG fullScreen) override;
  HRESULT SetWindowForeground(LONG focus) override;
  HRESULT NotifyOwnerMessage(OAHWND window, LONG message, LONG_PTR wParam, LONG_PTR lParam) override;
  HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height) override;
  HRESULT GetWindowPosition(LONG* left, LONG* top, LONG* width, LONG* height) override;
  HRESULT HideCursor(LONG hide) override;
  HRESULT IsCursorHidden(LONG* hidden) override;

  // IBasicAudio: passed on to every audio renderer; E_NOTIMPL without one.
  HRESULT put_Volume(LONG volume) override;
  HRESULT get_Volume(LONG* volume) override;
  HRESULT put_Balance(LONG balance) override;
  HRESULT get_Balance(LONG* balance) override;

  // This platform's graph behind `graph`, or null for any other.
  static FilterGraph* From(IGraphBuilder* graph);

  // For the capture-graph builder: the filters as they are now.
  std::vector<ComPtr<IBaseFilter>> Filters() const;
  bool Contains(IBaseFilter* filter) const;
  // Connects `output` to a new default renderer for its stream.
  HRESULT RenderWithDefaultRenderer(IPin* output);

  // Undoes what a failed building step added: filters not in `before` are
  // removed and connections made since are broken.
  struct Snapshot {
    std::vector<IBaseFilter*> filters;
    std::vector<std::pair<IPin*, IPin*>> connections;
  };
  Snapshot TakeSnapshot() const;
  void RollBack(const Snapshot& before);

 private:
  ~FilterGraph() override;

  struct Entry {
    ComPtr<IBaseFilter> filter;
    std::u16string name;
  };

  std::u16string UniqueName(std::u16string_view wanted) const;
  HRESULT ConnectThroughConverter(IPin* output, IPin* input);
  HRESULT RenderThroughGraphFilters(IPin* output);
  HRESULT RenderOutputsOf(IBaseFilter* filter);
  HRESULT AddNewFilter(REFCLSID clsid, const char16_t* name, ComPtr<IBaseFilter>* filter);
  std::vector<ComPtr<IBaseFilter>> StreamOrder() const;  // upstream first
  std::size_t RendererCount() const;
  HRESULT ChangeState(FILTER_STATE target);
  void DisconnectAll(IBaseFilter* filter);

  template <typename Interface>
  std::vector<ComPtr<Interface>> FiltersWith() const;
  template <typename Call>
  HRESULT ForwardVideo(Call call);
  template <typename Call>
  HRESULT ForwardSeeking(Call call);

  const std::shared_ptr<const MediaEnvironment> m_environment;
  std::vector<Entry> m_filters;
  GraphEvents m_events;
  FILTER_STATE m_state = State_Stopped;
};

}  // namespace vexmira::media
