/*
 * Test fixtures for the skinned controls. Pictures, given as colour-per-pixel functions, become
 * bitmap file bytes, GDI bitmaps or registered bitmap resources. The message queue is pumped, with
 * or without waiting on a condition. Pointer input is injected, and ParentDialog logs its
 * children's clicks. Each test runs SetUp first: it installs the headless presenter, parks the
 * pointer, pumps and only then opens the dialog. TearDown destroys the dialog's window before
 * freeing the object, then parks the pointer again and pumps.
 */
#include "control_test_support.h"

#include <chrono>
#include <deque>
#include <thread>

#include "platform/display/headless_presenter.h"
#include "platform/ui/desktop.h"

namespace controls_test {

namespace {

constexpr WORD kParentTemplate = 701;
constexpr int kParentWidth = 240;
constexpr int kParentHeight = 160;

void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF));
}

void UseHeadlessScreen() {
  auto& desktop = vexmira::ui::Desktop::Instance();
  if (!desktop.HasPresenter() || desktop.Presenter().Name() != "headless")
    desktop.UsePresenter(
        std::make_unique<vexmira::display::HeadlessPresenter>(vexmira::display::Box{0, 0, 800, 600}));
}

}  // namespace

// Writes a 14-byte file header, a 40-byte info header and then the pixels. For example, 2 x 1
// pixels gives 8 pixel bytes and a file size of 62 with pixel data at offset 54. Each pixel is
// stored as blue, green, red, 0.
std::vector<std::uint8_t> BitmapFileBytes(int width, int height, const Picture& picture) {
  const auto pixelBytes = static_cast<std::uint32_t>(width * height * 4);
  std::vector<std::uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  PutLittleEndian(out, 14 + 40 + pixelBytes, 4);
  PutLittleEndian(out, 0, 4);
  PutLittleEndian(out, 14 + 40, 4);
  PutLittleEndian(out, 40, 4);
  PutLittleEndian(out, static_cast<std::uint32_t>(width), 4);
  // Per the BMP format, a negative height stores the first row at the top, so row y of the picture
  // is row y of the file.
  PutLittleEndian(out, static_cast<std::uint32_t>(-height), 4);  // rows from the top
  PutLittleEndian(out, 1, 2);
  PutLittleEndian(out, 32, 2);
  PutLittleEndian(out, 0, 4);  // BI_RGB
  PutLittleEndian(out, pixelBytes, 4);
  // The two resolution fields.
  PutLittleEndian(out, 2835, 4);
  PutLittleEndian(out, 2835, 4);
  PutLittleEndian(out, 0, 4);
  PutLittleEndian(out, 0, 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const COLORREF c = picture(x, y);
      out.push_back(GetBValue(c));
      out.push_back(GetGValue(c));
      out.push_back(GetRValue(c));
      out.push_back(0);
    }
  }
  return out;
}

// Same pixel order and byte layout as BitmapFileBytes, but with no headers: the rows go straight
// to CreateBitmap at 32 bits per pixel.
HBITMAP MakeBitmap(int width, int height, const Picture& picture) {
  std::vector<std::uint8_t> bits;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const COLORREF c = picture(x, y);
      bits.insert(bits.end(), {GetBValue(c), GetGValue(c), GetRValue(c), 0});
    }
  }
  return CreateBitmap(width, height, 1, 32, bits.data());
}

void RegisterPicture(WORD id, int width, int height, const Picture& picture) {
  // Resources keep their bytes for the whole run.
  static std::deque<std::vector<std::uint8_t>> kept;
  kept.push_back(BitmapFileBytes(width, height, picture));
  RegisterBitmapResource(id, kept.back());
}

void Pump() {
  MSG m;
  // The guard caps one call at 10000 messages, so a window that keeps posting cannot spin forever.
  // WM_QUIT ends the loop without being dispatched.
  for (int guard = 0; guard < 10000 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++guard) {
    if (m.message == WM_QUIT) break;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

bool PumpUntil(const std::function<bool()>& done, int milliseconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (!done()) {
    // Past the deadline it asks done() once more, so a condition that became true during the last
    // pump still counts.
    if (std::chrono::steady_clock::now() > deadline) return done();
    Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void Flush() {
  // Pumping first lets queued messages post their invalidations before the painting is flushed.
  Pump();
  vexmira::ui::FlushPainting();
}

COLORREF Pixel(HWND window, int x, int y) { return vexmira::ui::WindowPixel(window, x, y); }

ParentDialog::ParentDialog() : CDialogSK(kParentTemplate) {}

bool ParentDialog::Open() {
  vexmira::ui::DialogTemplate t;
  t.style = WS_POPUP | WS_VISIBLE | DS_SETFONT;
  t.fontName = "MS Shell Dlg";
  t.cx = 20;
  t.cy = 20;
  vexmira::ui::RegisterDialogResource(kParentTemplate, t);
  if (!Create(kParentTemplate)) return false;
  // The 20 x 20 template is only a seed; the 240 x 160 backdrop bitmap and kSizeToBitmap give the
  // window its size.
  SetBitmap(MakeBitmap(kParentWidth, kParentHeight, Backdrop));
  SetStyle(kSizeToBitmap);
  SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  return true;
}

HWND ParentDialog::AddChild(const char* className, const char* text, DWORD style, const RECT& rect, int id) {
  // The control id travels as the HMENU argument, as Win32 does for child windows.
  return CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, rect.left, rect.top, rect.right - rect.left,
                         rect.bottom - rect.top, m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr,
                         nullptr);
}

int ParentDialog::Clicks(int id) const {
  int n = 0;
  for (int clicked : m_clicked)
    if (clicked == id) ++n;
  return n;
}

LRESULT ParentDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A nonzero lParam means the command came from a control, which excludes menu and accelerator
  // commands. Each click is appended, so Clicks counts repeats.
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && lParam != 0) m_clicked.push_back(LOWORD(wParam));
  return CDialogSK::WindowProc(message, wParam, lParam);
}

void ControlsTest::SetUp() {
  UseHeadlessScreen();
  // (700, 500) lies outside the 240 x 160 dialog, so no control starts out hovered.
  MovePointer(700, 500);
  Pump();
  dialog = std::make_unique<ParentDialog>();
  ASSERT_TRUE(dialog->Open());
  Flush();
}

void ControlsTest::TearDown() {
  // The window is destroyed while the C++ object still exists, so its WindowProc is still valid
  // during destruction.
  if (dialog && dialog->m_hWnd != nullptr) dialog->DestroyWindow();
  Pump();
  dialog.reset();
  MovePointer(700, 500);
  Pump();
}

void ControlsTest::MovePointer(int x, int y) { vexmira::ui::InjectPointerMove(x, y); }

void ControlsTest::Press(int x, int y) {
  // The pointer is moved first so the button event lands where the pointer is. Release does not
  // move it, so callers move the pointer before releasing elsewhere.
  vexmira::ui::InjectPointerMove(x, y);
  vexmira::ui::InjectButton(x, y, 1, true);
}

void ControlsTest::Release(int x, int y) { vexmira::ui::InjectButton(x, y, 1, false); }

void ControlsTest::Click(int x, int y) {
  Press(x, y);
  Release(x, y);
}

}  // namespace controls_test
