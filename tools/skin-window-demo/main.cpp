// skin-window-demo: a skinned window shaped by a key colour, for trying the
// window layer by hand and for the X11 test under Xvfb.
//
//   skin-window-demo            shows the window until it is closed (Esc)
//   skin-window-demo --probe X Y  prints the screen pixel at X, Y as #rrggbb
//
// The window (title "vexmira skin demo") sits at (100, 100) over a green
// backdrop that covers the screen; its top-left 60 x 60 corner and a 40 x 40
// hole near the bottom are the key colour and so cut out. The "Message"
// button shows a message box titled "Skin demo". Standard output reports:
//   ready <window left> <top> <right> <bottom>
//   button <left> <top> <right> <bottom>          (screen coordinates)
//   messagebox ok <x> <y>                          (the OK button's centre)
//   messagebox returned <IDOK|...>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/display/x11_presenter.h"
#include "platform/framework/framework.h"
#include "skin/dialog_sk.h"
#include "skin/region_from_bitmap.h"

namespace {

constexpr WORD kTemplate = 7000;
constexpr int kMessageButton = 1001;
constexpr COLORREF kKey = RGB(167, 79, 255);
constexpr COLORREF kSkin = RGB(40, 80, 160);
constexpr COLORREF kBackdrop = RGB(0, 255, 0);
constexpr int kWidth = 320;
constexpr int kHeight = 240;

void Fill(HDC dc, RECT r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

HBITMAP MakeSkin() {
  HBITMAP bitmap = CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  Fill(dc, RECT{0, 0, kWidth, kHeight}, kSkin);
  Fill(dc, RECT{20, 80, kWidth - 20, 120}, RGB(230, 230, 240));
  Fill(dc, RECT{0, 0, 60, 60}, kKey);
  Fill(dc, RECT{140, 180, 180, 220}, kKey);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(20, 20, 40));
  RECT text{20, 80, kWidth - 20, 120};
  DrawTextA(dc, "Drag me by the background", -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

void RegisterTemplate() {
  vexmira::ui::DialogTemplate t;
  t.style = WS_POPUP | WS_VISIBLE | WS_SYSMENU | DS_SETFONT;
  t.exStyle = WS_EX_APPWINDOW;
  t.title = "vexmira skin demo";
  t.fontName = "MS Shell Dlg";
  t.cx = 100;
  t.cy = 60;
  vexmira::ui::DialogItemTemplate button;
  button.className = "Button";
  button.text = "Message";
  button.id = kMessageButton;
  button.style = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
  button.cx = 50;
  button.cy = 14;
  t.items.push_back(button);
  vexmira::ui::RegisterDialogResource(kTemplate, t);
}

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

void ReportMessageBox(HWND, UINT, UINT_PTR id, DWORD) {
  HWND box = FindWindowA("#32770", "Skin demo");
  if (box == nullptr) return;
  KillTimer(nullptr, id);
  RECT ok;
  GetWindowRect(GetDlgItem(box, IDOK), &ok);
  Say("messagebox ok " + std::to_string((ok.left + ok.right) / 2) + " " + std::to_string((ok.top + ok.bottom) / 2));
}

class DemoDialog : public CDialogSK {
 public:
  DemoDialog() : CDialogSK(kTemplate) {}
  DECLARE_MESSAGE_MAP()

  BOOL OnInitDialog() override {
    CDialogSK::OnInitDialog();
    HBITMAP skin = MakeSkin();
    SetBitmap(skin);
    SetStyle(kSizeToBitmap);
    CClientDC dc(this);
    SetWindowRgn(RegionFromBitmap(skin, kKey, dc.m_hDC), TRUE);
    SetWindowPos(nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    GetDlgItem(kMessageButton)->MoveWindow(200, 20, 90, 26);
    CRect window;
    GetWindowRect(&window);
    CRect button;
    GetDlgItem(kMessageButton)->GetWindowRect(&button);
    Say("ready " + Rect(window));
    Say("button " + Rect(button));
    return TRUE;
  }

  void OnMessage() {
    ::SetTimer(nullptr, 0, 50, &ReportMessageBox);
    const int answer = MessageBox("Hello from the skinned window.", "Skin demo", MB_OK);
    Say(std::string("messagebox returned ") + (answer == IDOK ? "IDOK" : std::to_string(answer)));
  }

 private:
  static std::string Rect(const CRect& r) {
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
           std::to_string(r.bottom);
  }
};

const MessageMap& DemoDialog::ClassMessageMap() {
  static const MessageMap map = MessageMapBuilder<DemoDialog>(&CDialogSK::ClassMessageMap())
                                    .OnControl(BN_CLICKED, kMessageButton, &DemoDialog::OnMessage)
                                    .Build();
  return map;
}

LRESULT BackdropProcedure(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

class DemoApp : public CWinApp {
 public:
  DemoApp() : CWinApp("skin-window-demo") {}
  BOOL InitInstance() override {
    RegisterTemplate();
    static UniqueBrush green(CreateSolidBrush(kBackdrop));
    WNDCLASSA backdrop;
    backdrop.lpfnWndProc = &BackdropProcedure;
    backdrop.lpszClassName = "VexmiraDemoBackdrop";
    backdrop.hbrBackground = green.Get();
    RegisterClassA(&backdrop);
    CreateWindowExA(WS_EX_NOACTIVATE, "VexmiraDemoBackdrop", "backdrop", WS_POPUP | WS_VISIBLE, 0, 0,
                    GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, nullptr, nullptr);
    DemoDialog dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
  }
};

int Probe(int x, int y) {
  std::string error;
  auto presenter = vexmira::display::X11Presenter::Open(error);
  if (!presenter) {
    std::fprintf(stderr, "skin-window-demo: %s\n", error.c_str());
    return 1;
  }
  vexmira::display::Box area;
  const auto pixels = presenter->CaptureScreen(area);
  if (x < 0 || y < 0 || x >= area.Width() || y >= area.Height() || pixels.empty()) {
    std::fprintf(stderr, "skin-window-demo: %d,%d is off the screen\n", x, y);
    return 1;
  }
  std::printf("#%06x\n", pixels[static_cast<size_t>(y) * static_cast<size_t>(area.Width()) + static_cast<size_t>(x)] & 0xFFFFFFu);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--probe") == 0) return Probe(std::atoi(argv[2]), std::atoi(argv[3]));
  if (argc != 1) {
    std::fprintf(stderr, "usage: skin-window-demo [--probe X Y]\n");
    return 2;
  }
  DemoApp app;
  return AfxWinMain(argc, argv);
}
