/*
 * Builds per-class message tables once, on first use of the class's static map.
 * MessageMapBuilder<T> turns member-function pointers into MessageMapEntry records. Each record's
 * invoke closure casts the CWnd back to T, unpacks wParam and lParam into typed arguments and
 * stores the handler's return as the result. Build moves the finished list out, with base pointing
 * to the parent class's map. The window code finds a handler by walking from the derived map up
 * through base. DECLARE_MESSAGE_MAP adds the static map and a GetMessageMap override, so lookups
 * reach the most derived map through a virtual call.
 */
#pragma once
// Message maps: each window class lists the messages, commands and control
// notifications it handles, with one member function per entry. A map
// chains to its base class's map; the most derived entry wins.
//
//   class CMyDlg : public CDialog {
//     DECLARE_MESSAGE_MAP()
//     void OnPlay();
//     void OnSliderReleased(NMHDR* header, LRESULT* result);
//   };
//   const MessageMap& CMyDlg::ClassMessageMap() {
//     static const MessageMap map = MessageMapBuilder<CMyDlg>(&CDialog::ClassMessageMap())
//         .OnControl(BN_CLICKED, 1002, &CMyDlg::OnPlay)
//         .OnNotify(NM_RELEASEDCAPTURE, 1017, &CMyDlg::OnSliderReleased)
//         .OnLButtonDown(&CMyDlg::OnLButtonDown)
//         .Build();
//     return map;
//   }
//
// Commands (WM_COMMAND with notification code 0: menu items and BN_CLICKED)
// match OnCommand entries; other control notifications match OnControl
// entries by code and id. WM_NOTIFY records match OnNotify by code and id.
// Reflected entries (OnNotifyReflect, OnControlReflect) belong to the
// control's own class: the parent first offers each WM_NOTIFY and WM_COMMAND
// to the control's object, and handles it itself only when the control did not.

#include <functional>
#include <vector>

#include "platform/framework/geometry_types.h"
#include "platform/gfx/gdi_handles.h"
#include "platform/ui/notifications.h"
#include "platform/ui/owner_draw.h"
#include "platform/ui/window_functions.h"

class CWnd;
class CDC;

// Which fields are read depends on kind; unused ones stay 0.
struct MessageMapEntry {
  enum class Kind { Message, Command, CommandRange, Control, Notify, NotifyReflect, ControlReflect };
  Kind kind = Kind::Message;
  UINT message = 0;  // Message
  UINT code = 0;     // Control, Notify, NotifyReflect, ControlReflect
  UINT firstId = 0;  // Command, CommandRange, Control, Notify
  // An inclusive upper bound. For single-id entries it equals firstId; OnCommandRange and
  // OnNotifyRange store a span.
  UINT lastId = 0;
  // Runs the handler; false when it declined (the search goes on).
  std::function<bool(CWnd& window, WPARAM wParam, LPARAM lParam, LRESULT& result)> invoke;
};

// Lookup scans entries in order before moving to base, so an earlier entry in a map wins over
// later ones and over every base map.
struct MessageMap {
  const MessageMap* base = nullptr;
  std::vector<MessageMapEntry> entries;
};

// Must sit in a class derived from CWnd, since the override needs a virtual GetMessageMap in a
// base class; ClassMessageMap is then defined in a source file as in the example.
#define DECLARE_MESSAGE_MAP()                      \
 public:                                           \
  static const MessageMap& ClassMessageMap();      \
  const MessageMap* GetMessageMap() const override { return &ClassMessageMap(); }

template <typename T>
class MessageMapBuilder {
 public:
  // A null base ends the lookup at this map.
  explicit MessageMapBuilder(const MessageMap* base) { map_.base = base; }

  // Moves the entries out, so the builder is empty afterwards and is meant to be built once.
  MessageMap Build() { return std::move(map_); }

  // Any message: the handler gets wParam and lParam and returns the result.
  MessageMapBuilder& OnMessage(UINT message, LRESULT (T::*handler)(WPARAM, LPARAM)) {
    // The handler's return value goes back to the sender unchanged.
    return Add(MessageMapEntry::Kind::Message, message, 0, 0, 0, [handler](CWnd& w, WPARAM wp, LPARAM lp, LRESULT& r) {
      r = (Self(w).*handler)(wp, lp);
      return true;
    });
  }
  MessageMapBuilder& OnCommand(UINT id, void (T::*handler)()) {
    return Add(MessageMapEntry::Kind::Command, 0, 0, id, id, [handler](CWnd& w, WPARAM, LPARAM, LRESULT& r) {
      (Self(w).*handler)();
      // Commands always report 0 to the sender.
      r = 0;
      return true;
    });
  }
  // The handler receives the command id from the low word of wParam: with a range of 1000 to 1010,
  // a click on 1004 calls handler(1004).
  MessageMapBuilder& OnCommandRange(UINT first, UINT last, void (T::*handler)(UINT)) {
    return Add(MessageMapEntry::Kind::CommandRange, 0, 0, first, last,
               [handler](CWnd& w, WPARAM wp, LPARAM, LRESULT& r) {
                 (Self(w).*handler)(LOWORD(wp));
                 r = 0;
                 return true;
               });
  }
  // A control notification by code and control id (BN_CLICKED, CBN_SELCHANGE...).
  MessageMapBuilder& OnControl(UINT code, UINT id, void (T::*handler)()) {
    return Add(MessageMapEntry::Kind::Control, 0, code, id, id, [handler](CWnd& w, WPARAM, LPARAM, LRESULT& r) {
      (Self(w).*handler)();
      r = 0;
      return true;
    });
  }
  MessageMapBuilder& OnNotify(UINT code, UINT id, void (T::*handler)(NMHDR*, LRESULT*)) {
    return Add(MessageMapEntry::Kind::Notify, 0, code, id, id, [handler](CWnd& w, WPARAM, LPARAM lp, LRESULT& r) {
      // The result starts at 0, and the handler may overwrite it through the pointer before it is
      // returned.
      r = 0;
      (Self(w).*handler)(reinterpret_cast<NMHDR*>(lp), &r);
      return true;
    });
  }
  // Stored as an ordinary Notify entry with a span, so a WM_NOTIFY matches when its code is equal
  // and idFrom lies between first and last inclusive.
  MessageMapBuilder& OnNotifyRange(UINT code, UINT first, UINT last, void (T::*handler)(UINT, NMHDR*, LRESULT*)) {
    return Add(MessageMapEntry::Kind::Notify, 0, code, first, last, [handler](CWnd& w, WPARAM, LPARAM lp, LRESULT& r) {
      r = 0;
      // The id passed to the handler is read from the header, not from wParam.
      auto* header = reinterpret_cast<NMHDR*>(lp);
      (Self(w).*handler)(static_cast<UINT>(header->idFrom), header, &r);
      return true;
    });
  }
  // For a control's own class: a WM_NOTIFY its parent received from it.
  MessageMapBuilder& OnNotifyReflect(UINT code, void (T::*handler)(NMHDR*, LRESULT*)) {
    // The ids stay 0 because reflected records are matched by code alone in the control's own map.
    return Add(MessageMapEntry::Kind::NotifyReflect, 0, code, 0, 0, [handler](CWnd& w, WPARAM, LPARAM lp, LRESULT& r) {
      r = 0;
      (Self(w).*handler)(reinterpret_cast<NMHDR*>(lp), &r);
      return true;
    });
  }
  // For a control's own class: a WM_COMMAND notification its parent received from it.
  MessageMapBuilder& OnControlReflect(UINT code, void (T::*handler)()) {
    return Add(MessageMapEntry::Kind::ControlReflect, 0, code, 0, 0, [handler](CWnd& w, WPARAM, LPARAM, LRESULT& r) {
      (Self(w).*handler)();
      r = 0;
      return true;
    });
  }

  // Typed window messages.
  MessageMapBuilder& OnCreate(int (T::*h)(LPCREATESTRUCT)) {
    // The int returned by the handler becomes the message result.
    return Msg(WM_CREATE, [h](T& t, WPARAM, LPARAM lp) { return static_cast<LRESULT>((t.*h)(reinterpret_cast<LPCREATESTRUCT>(lp))); });
  }
  MessageMapBuilder& OnDestroy(void (T::*h)()) { return Void(WM_DESTROY, h); }
  MessageMapBuilder& OnClose(void (T::*h)()) { return Void(WM_CLOSE, h); }
  MessageMapBuilder& OnPaint(void (T::*h)()) { return Void(WM_PAINT, h); }
  MessageMapBuilder& OnMouseLeave(void (T::*h)()) { return Void(WM_MOUSELEAVE, h); }
  MessageMapBuilder& OnEraseBkgnd(BOOL (T::*h)(CDC*)) {
    return Msg(WM_ERASEBKGND, [h](T& t, WPARAM wp, LPARAM) {
      // wParam carries the context to erase; the handler's BOOL becomes the result.
      return static_cast<LRESULT>((t.*h)(DcFromHandle(reinterpret_cast<HDC>(wp))));
    });
  }
  MessageMapBuilder& OnSize(void (T::*h)(UINT, int, int)) {
    return Msg(WM_SIZE, [h](T& t, WPARAM wp, LPARAM lp) {
      (t.*h)(static_cast<UINT>(wp), LOWORD(static_cast<DWORD_PTR>(lp)), HIWORD(static_cast<DWORD_PTR>(lp)));
      return LRESULT{0};
    });
  }
  MessageMapBuilder& OnLButtonDown(void (T::*h)(UINT, CPoint)) { return Mouse(WM_LBUTTONDOWN, h); }
  MessageMapBuilder& OnLButtonUp(void (T::*h)(UINT, CPoint)) { return Mouse(WM_LBUTTONUP, h); }
  MessageMapBuilder& OnLButtonDblClk(void (T::*h)(UINT, CPoint)) { return Mouse(WM_LBUTTONDBLCLK, h); }
  MessageMapBuilder& OnRButtonDown(void (T::*h)(UINT, CPoint)) { return Mouse(WM_RBUTTONDOWN, h); }
  MessageMapBuilder& OnRButtonUp(void (T::*h)(UINT, CPoint)) { return Mouse(WM_RBUTTONUP, h); }
  MessageMapBuilder& OnMouseMove(void (T::*h)(UINT, CPoint)) { return Mouse(WM_MOUSEMOVE, h); }
  MessageMapBuilder& OnKeyDown(void (T::*h)(UINT, UINT, UINT)) { return Key(WM_KEYDOWN, h); }
  MessageMapBuilder& OnKeyUp(void (T::*h)(UINT, UINT, UINT)) { return Key(WM_KEYUP, h); }
  MessageMapBuilder& OnChar(void (T::*h)(UINT, UINT, UINT)) { return Key(WM_CHAR, h); }
  MessageMapBuilder& OnKillFocus(void (T::*h)(CWnd*)) { return Focus(WM_KILLFOCUS, h); }
  MessageMapBuilder& OnSetFocus(void (T::*h)(CWnd*)) { return Focus(WM_SETFOCUS, h); }
  MessageMapBuilder& OnTimer(void (T::*h)(UINT_PTR)) {
    return Msg(WM_TIMER, [h](T& t, WPARAM wp, LPARAM) {
      (t.*h)(static_cast<UINT_PTR>(wp));
      return LRESULT{0};
    });
  }
  MessageMapBuilder& OnSysCommand(void (T::*h)(UINT, LPARAM)) {
    return Msg(WM_SYSCOMMAND, [h](T& t, WPARAM wp, LPARAM lp) {
      (t.*h)(static_cast<UINT>(wp), lp);
      return LRESULT{0};
    });
  }
  MessageMapBuilder& OnCopyData(BOOL (T::*h)(CWnd*, COPYDATASTRUCT*)) {
    return Msg(WM_COPYDATA, [h](T& t, WPARAM wp, LPARAM lp) {
      return static_cast<LRESULT>((t.*h)(WndFromHandle(reinterpret_cast<HWND>(wp)), reinterpret_cast<COPYDATASTRUCT*>(lp)));
    });
  }
  MessageMapBuilder& OnQueryDragIcon(HCURSOR (T::*h)()) {
    return Msg(WM_QUERYDRAGICON, [h](T& t, WPARAM, LPARAM) { return reinterpret_cast<LRESULT>((t.*h)()); });
  }
  MessageMapBuilder& OnCtlColor(HBRUSH (T::*h)(CDC*, CWnd*, UINT)) {
    for (UINT m = WM_CTLCOLORMSGBOX; m <= WM_CTLCOLORSTATIC; ++m) {
      // Adds one entry per control colour message in the range, with kind as the offset from the
      // first message: WM_CTLCOLORMSGBOX gives 0, and each message after it gives one more.
      const UINT kind = m - WM_CTLCOLORMSGBOX;
      Msg(m, [h, kind](T& t, WPARAM wp, LPARAM lp) {
        return reinterpret_cast<LRESULT>(
            (t.*h)(DcFromHandle(reinterpret_cast<HDC>(wp)), WndFromHandle(reinterpret_cast<HWND>(lp)), kind));
      });
    }
    return *this;
  }
  MessageMapBuilder& OnHScroll(void (T::*h)(UINT, UINT, CWnd*)) { return Scroll(WM_HSCROLL, h); }
  MessageMapBuilder& OnVScroll(void (T::*h)(UINT, UINT, CWnd*)) { return Scroll(WM_VSCROLL, h); }
  MessageMapBuilder& OnDrawItem(void (T::*h)(int, LPDRAWITEMSTRUCT)) {
    return Msg(WM_DRAWITEM, [h](T& t, WPARAM wp, LPARAM lp) {
      (t.*h)(static_cast<int>(wp), reinterpret_cast<LPDRAWITEMSTRUCT>(lp));
      // TRUE tells the sender the item was drawn.
      return LRESULT{TRUE};
    });
  }
  MessageMapBuilder& OnMenuSelect(void (T::*h)(UINT, UINT, HMENU)) {
    return Msg(WM_MENUSELECT, [h](T& t, WPARAM wp, LPARAM lp) {
      (t.*h)(LOWORD(wp), HIWORD(wp), reinterpret_cast<HMENU>(lp));
      return LRESULT{0};
    });
  }
  MessageMapBuilder& OnShowWindow(void (T::*h)(BOOL, UINT)) {
    return Msg(WM_SHOWWINDOW, [h](T& t, WPARAM wp, LPARAM lp) {
      (t.*h)(static_cast<BOOL>(wp), static_cast<UINT>(lp));
      return LRESULT{0};
    });
  }

 private:
  // An unchecked downcast: the entry must be in the map of T or of a class derived from T, because
  // the window object is taken to be a T.
  static T& Self(CWnd& w) { return static_cast<T&>(w); }
  static CDC* DcFromHandle(HDC dc);
  static CWnd* WndFromHandle(HWND window);

  template <typename F>
  MessageMapBuilder& Add(MessageMapEntry::Kind kind, UINT message, UINT code, UINT first, UINT last, F&& f) {
    MessageMapEntry e;
    e.kind = kind;
    e.message = message;
    e.code = code;
    e.firstId = first;
    e.lastId = last;
    // The closure is type-erased in std::function, so entries of every kind share one record type.
    e.invoke = std::forward<F>(f);
    map_.entries.push_back(std::move(e));
    return *this;
  }
  template <typename F>
  MessageMapBuilder& Msg(UINT message, F f) {
    // Adapts a lambda over T to the untyped invoke signature; entries added this way always report
    // the message as handled.
    return Add(MessageMapEntry::Kind::Message, message, 0, 0, 0, [f](CWnd& w, WPARAM wp, LPARAM lp, LRESULT& r) {
      r = f(Self(w), wp, lp);
      return true;
    });
  }
  MessageMapBuilder& Void(UINT message, void (T::*h)()) {
    return Msg(message, [h](T& t, WPARAM, LPARAM) {
      (t.*h)();
      return LRESULT{0};
    });
  }
  MessageMapBuilder& Mouse(UINT message, void (T::*h)(UINT, CPoint)) {
    // CPoint(lp) splits lParam into signed 16-bit x and y, so positions left of or above the
    // client area come out negative.
    return Msg(message, [h](T& t, WPARAM wp, LPARAM lp) {
      (t.*h)(static_cast<UINT>(wp), CPoint(lp));
      return LRESULT{0};
    });
  }
  MessageMapBuilder& Key(UINT message, void (T::*h)(UINT, UINT, UINT)) {
    return Msg(message, [h](T& t, WPARAM wp, LPARAM lp) {
      (t.*h)(static_cast<UINT>(wp), static_cast<UINT>(lp & 0xFFFF), static_cast<UINT>((lp >> 16) & 0xFFFF));
      return LRESULT{0};
    });
  }
  MessageMapBuilder& Focus(UINT message, void (T::*h)(CWnd*)) {
    return Msg(message, [h](T& t, WPARAM wp, LPARAM) {
      (t.*h)(WndFromHandle(reinterpret_cast<HWND>(wp)));
      return LRESULT{0};
    });
  }
  MessageMapBuilder& Scroll(UINT message, void (T::*h)(UINT, UINT, CWnd*)) {
    return Msg(message, [h](T& t, WPARAM wp, LPARAM lp) {
      (t.*h)(LOWORD(wp), HIWORD(wp), WndFromHandle(reinterpret_cast<HWND>(lp)));
      return LRESULT{0};
    });
  }

  MessageMap map_;
};

// Defined once the window and context classes are known.
CDC* FrameworkDcFromHandle(HDC dc);
CWnd* FrameworkWndFromHandle(HWND window);

// The private helpers forward to the functions declared above, so the builder compiles with only
// forward declarations of CWnd and CDC.
template <typename T>
CDC* MessageMapBuilder<T>::DcFromHandle(HDC dc) {
  return FrameworkDcFromHandle(dc);
}
template <typename T>
CWnd* MessageMapBuilder<T>::WndFromHandle(HWND window) {
  return FrameworkWndFromHandle(window);
}
