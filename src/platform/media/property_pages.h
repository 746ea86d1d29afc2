#pragma once
// Property pages: an object that has settings pages lists their class ids
// (ISpecifyPropertyPages), and OleCreatePropertyFrame shows those pages for
// the object in a modal frame.

#include <string>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/media/variant.h"

struct HWND__;
using HWND = HWND__*;
using LCID = DWORD;
using LPCLSID = CLSID*;

// A counted array of GUIDs. The array was allocated with CoTaskMemAlloc and
// the receiver frees pElems with CoTaskMemFree.
struct CAUUID {
  ULONG cElems;
  GUID* pElems;
};

struct ISpecifyPropertyPages : IUnknown {
  virtual HRESULT GetPages(CAUUID* pages) = 0;

 protected:
  ~ISpecifyPropertyPages() = default;
};

inline constexpr IID IID_ISpecifyPropertyPages{0xb196b28b, 0xbab4, 0x101a, {0xb6, 0x9c, 0x00, 0xaa, 0x00, 0x34, 0x1d, 0x07}};
VEXMIRA_DECLARE_IID(ISpecifyPropertyPages, IID_ISpecifyPropertyPages);

// Fills `pages` with a task-allocated list of the one page `page`.
HRESULT HandOutPageList(const CLSID& page, CAUUID* pages);

// One setting on a page, as a frame shows it: a slider over a range, a list
// of choices, or a check box. Values are the device's own.
struct PropertyPageControl {
  enum class Kind { kSlider, kList, kCheck };
  ULONG id = 0;
  std::string label;
  Kind kind = Kind::kSlider;
  LONG minimum = 0;
  LONG maximum = 0;
  LONG step = 1;
  LONG defaultValue = 0;
  LONG value = 0;
  std::vector<std::pair<LONG, std::string>> choices;  // kList: value and label
};

struct PropertyPageContent {
  std::string title;
  std::vector<PropertyPageControl> controls;
};

// A page of this platform. A frame creates it by class id, gives it the
// objects it edits, draws its controls and passes each change on at once.
// Window thread only.
struct IControlPage : IUnknown {
  // Attaches the page to `objects` (the first it understands); 0 and null detach it.
  virtual HRESULT SetObjects(ULONG count, IUnknown** objects) = 0;
  // The title and the controls with their current values. E_UNEXPECTED when detached.
  virtual HRESULT GetContent(PropertyPageContent* content) = 0;
  // Changes a setting of the object now. E_INVALIDARG for an unknown id or a
  // value the object refuses.
  virtual HRESULT SetControl(ULONG id, LONG value) = 0;

 protected:
  ~IControlPage() = default;
};

inline constexpr IID IID_IControlPage{0x5c3a7e21, 0x8f0b, 0x4d6e, {0x9a, 0x41, 0x2e, 0x7b, 0x60, 0xd3, 0x11, 0x01}};
VEXMIRA_DECLARE_IID(IControlPage, IID_IControlPage);

// Shows the pages `pageClsids` for `objects` in a modal frame owned by
// `owner` at (x, y) and returns when the frame closes. Pages that can't be
// created are left out; when none can, the call fails with that failure.
// The frame itself is drawn by the presenter of the media environment.
HRESULT OleCreatePropertyFrame(HWND owner, UINT x, UINT y, LPCOLESTR caption, ULONG objectCount, IUnknown** objects,
                               ULONG pageCount, LPCLSID pageClsids, LCID locale, DWORD reserved,
                               LPVOID reserved2);
