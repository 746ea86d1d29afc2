// The Advanced popup (audio devices, skins, the crossbar and the device's own
// pages) and the drivers' property pages, shown in a modal property frame.

#include "app/vexmira_dlg.h"
#include "platform/com/task_memory.h"
#include "platform/media/crossbar.h"
#include "platform/media/media_type.h"
#include "platform/media/pin_category.h"
#include "platform/media/property_pages.h"
#include "resources/resource_ids.h"

namespace {

// The page list an object reports; freed with the task allocator.
class PageList {
 public:
  PageList() = default;
  PageList(const PageList&) = delete;
  PageList& operator=(const PageList&) = delete;
  // Before a Read, pElems is null. The copy operations are deleted so the one array is freed once.
  ~PageList() { CoTaskMemFree(m_pages.pElems); }

  HRESULT Read(ISpecifyPropertyPages* pages) { return pages->GetPages(&m_pages); }
  // Either a zero count or a null array counts as no pages.
  bool Empty() const { return m_pages.cElems == 0 || m_pages.pElems == nullptr; }

  // The frame every property page of this program opens in: owned by
  // `owner`, at (30, 30), without a caption, for one object.
  void ShowFor(HWND owner, IUnknown* object) {
    // The frame shows the pages for exactly one object, so it gets a one-element array.
    IUnknown* objects[] = {object};
    OleCreatePropertyFrame(owner, 30, 30, nullptr, 1, objects, m_pages.cElems, m_pages.pElems, 0, 0, nullptr);
  }

 private:
  CAUUID m_pages{0, nullptr};
};

}  // namespace

// The popup is placed from the button's client rectangle. The point (left - 35, top + 9) is
// converted to screen coordinates, and the menu opens 12 pixels below it. With the client
// rectangle at (0, 0), the menu's top is 21 pixels below the button's top.
void CvexmiraDlg::ShowAdvancedMenu() {
  RECT button{};
  m_advancedButton.GetClientRect(&button);
  POINT at{button.left - 35, button.top + 9};
  m_advancedButton.ClientToScreen(&at);

  // The three fixed items are appended only on the first call.
  if (!m_advancedMenuBuilt) {
    AppendMenuA(m_hAdvancedMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(m_hAudioMenu), "Audio Capture Devices");
    AppendMenuA(m_hAdvancedMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(m_hSkinMenu), "Skin");
    AppendMenuA(m_hAdvancedMenu, MF_STRING, ID_ADVANCED_CROSSBAR, "Crossbar...");
    m_advancedMenuBuilt = TRUE;
  }

  ComPtr<IBaseFilter> device;
  FindDeviceFilter(device.ReleaseAndGetAddressOf(), std::string(), TRUE);
  // The device-pages item is added at most once, and only when the device reports at least one
  // page. Later calls never remove it.
  if (device && !m_filterPagesItemAdded) {
    ComPtr<ISpecifyPropertyPages> pages;
    PageList list;
    // Each step must succeed in turn. This page list only proves that pages exist and is freed
    // when the block ends.
    if (SUCCEEDED(device.As(&pages)) && pages && SUCCEEDED(list.Read(pages.Get())) && !list.Empty()) {
      AppendMenuA(m_hAdvancedMenu, MF_STRING, ID_DEVICE_PAGES, "Video Capture Filter...");
      m_filterPagesItemAdded = TRUE;
    }
  }
  // Because the menu is owned by m_hWnd, a chosen item reaches the dialog as WM_COMMAND with
  // ID_ADVANCED_CROSSBAR or ID_DEVICE_PAGES.
  TrackPopupMenu(m_hAdvancedMenu, TPM_LEFTALIGN | TPM_LEFTBUTTON, at.x, at.y + 12, 0, m_hWnd, nullptr);
}

// The device filter is looked up again here rather than taken from m_pCaptureFilter. A filter
// without a pages interface, or a failed page read, ends the call silently.
void CvexmiraDlg::ShowDevicePages() {
  ComPtr<IBaseFilter> device;
  FindDeviceFilter(device.ReleaseAndGetAddressOf(), std::string(), TRUE);
  if (!device) {
    // Nothing selected, or the device is gone (unplugged since it was listed).
    MessageBox("Select a video resource first.");
    return;
  }
  ComPtr<ISpecifyPropertyPages> pages;
  if (FAILED(device.As(&pages)) || !pages) return;
  PageList list;
  if (SUCCEEDED(list.Read(pages.Get()))) list.ShowFor(m_hWnd, device.Get());
}

// Uses the filter StartSelectedDevice added to the graph, and it reports each way this can fail.
void CvexmiraDlg::ShowCaptureFilterPages() {
  if (!m_pCaptureFilter) {
    MessageBox("Select a video resource first.");
    return;
  }
  ComPtr<ISpecifyPropertyPages> pages;
  if (FAILED(m_pCaptureFilter.As(&pages)) || !pages) {
    MessageBox("The driver does not support this feature.");
    return;
  }
  PageList list;
  if (FAILED(list.Read(pages.Get())) || list.Empty()) {
    MessageBox("The driver has not valid propertypages.");
    return;
  }
  list.ShowFor(m_hWnd, m_pCaptureFilter.Get());
}

void CvexmiraDlg::ShowCrossbarPages() {
  if (!m_pCaptureBuilder) {
    MessageBox("Select a video resource first.");
    return;
  }
  ComPtr<IAMCrossbar> crossbar;
  // The crossbar is sought on the capture pin through the builder, interleaved first and then
  // video, in the same order as the stream configuration lookup.
  HRESULT hr = m_pCaptureBuilder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Interleaved, m_pCaptureFilter.Get(),
                                                IID_IAMCrossbar, reinterpret_cast<void**>(crossbar.ReleaseAndGetAddressOf()));
  if (hr != S_OK) {
    hr = m_pCaptureBuilder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, m_pCaptureFilter.Get(),
                                          IID_IAMCrossbar, reinterpret_cast<void**>(crossbar.ReleaseAndGetAddressOf()));
  }
  if (FAILED(hr) || !crossbar) {
    MessageBox("This feature is not supported by the current selected video resource.");
    return;
  }
  ComPtr<ISpecifyPropertyPages> pages;
  if (FAILED(crossbar.As(&pages)) || !pages) return;
  PageList list;
  if (SUCCEEDED(list.Read(pages.Get()))) {
    CWnd* mainWindow = AfxGetMainWnd();
    // The frame is owned by the application's main window when one exists, otherwise by this
    // dialog.
    list.ShowFor(mainWindow != nullptr ? mainWindow->m_hWnd : m_hWnd, crossbar.Get());
  }
}
