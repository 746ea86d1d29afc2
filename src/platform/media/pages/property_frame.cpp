/*
 * Provides the one-page list helper and OleCreatePropertyFrame. The frame call creates each
 * requested page through the class registry and attaches it to the objects. It then hands the
 * working pages to the presenter returned by the property frame service class, and detaches them
 * once the frame closes.
 */
#include "platform/com/class_registry.h"
#include "platform/com/task_memory.h"
#include "platform/media/core/wide_text.h"
#include "platform/media/media_classes.h"
#include "platform/media/pages/property_frame_service.h"
#include "platform/media/property_pages.h"

HRESULT HandOutPageList(const CLSID& page, CAUUID* pages) {
  if (pages == nullptr) return E_POINTER;
  // Only one GUID is allocated. On failure the count is set to 0 with a null array, so the
  // receiver frees nothing.
  pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
  if (pages->pElems == nullptr) {
    pages->cElems = 0;
    return E_OUTOFMEMORY;
  }
  pages->pElems[0] = page;
  pages->cElems = 1;
  return S_OK;
}

HRESULT OleCreatePropertyFrame(HWND owner, UINT x, UINT y, LPCOLESTR caption, ULONG objectCount, IUnknown** objects,
                               ULONG pageCount, LPCLSID pageClsids, LCID locale, DWORD, LPVOID) {
  // The null checks come before the zero-count check, so a zero count with null arrays gives
  // E_INVALIDARG.
  if (objectCount > 0 && objects == nullptr) return E_POINTER;
  if (pageCount > 0 && pageClsids == nullptr) return E_POINTER;
  if (objectCount == 0 || pageCount == 0) return E_INVALIDARG;

  PropertyFrameRequest request;
  request.owner = owner;
  request.x = x;
  request.y = y;
  request.caption = std::u16string(vexmira::media::WideView(caption));
  request.locale = locale;
  for (ULONG i = 0; i < objectCount; ++i) request.objects.emplace_back(objects[i]);

  // A page that can't be created, or that understands none of the objects, is dropped. Only when
  // every page fails does the call return the last such failure.
  HRESULT lastFailure = S_OK;
  for (ULONG i = 0; i < pageCount; ++i) {
    ComPtr<IControlPage> page;
    HRESULT hr = CoCreateInstance(pageClsids[i], nullptr, CLSCTX_INPROC_SERVER, IID_IControlPage,
                                  reinterpret_cast<void**>(page.ReleaseAndGetAddressOf()));
    if (SUCCEEDED(hr)) hr = page->SetObjects(objectCount, objects);
    if (FAILED(hr)) {
      lastFailure = hr;
      continue;
    }
    request.pages.push_back(std::move(page));
  }
  if (request.pages.empty()) return lastFailure;

  ComPtr<IPropertyFrameService> service;
  HRESULT hr = CoCreateInstance(CLSID_VexmiraPropertyFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyFrameService,
                                reinterpret_cast<void**>(service.ReleaseAndGetAddressOf()));
  if (SUCCEEDED(hr)) hr = service->Presenter().Present(request);
  // Pages are detached whether or not Present succeeded, so they drop their references to the
  // objects.
  for (auto& page : request.pages) page->SetObjects(0, nullptr);
  // S_FALSE from the presenter (Cancel) becomes S_OK, so the caller can't tell OK from Cancel.
  return FAILED(hr) ? hr : S_OK;
}
