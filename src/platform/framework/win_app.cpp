/*
 * Keeps the single application object in a function-local static pointer, so AfxGetApp and the
 * helpers built on it can reach it from anywhere. The first CWinApp constructed sets the pointer,
 * and it is cleared when that object goes. AfxWinMain drives this object. Run is the message loop:
 * it offers each message to PreTranslateMessage of the target window and its parents before
 * translating and dispatching it.
 */
#include "platform/framework/win_app.h"

#include <cstdio>
#include <cstring>

#include "platform/base/module_path.h"
#include "platform/framework/wnd.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_functions.h"

namespace {

CWinApp*& TheApp() {
  // The program's one application object, as the framework has.
  static CWinApp* app = nullptr;
  return app;
}

std::string ExecutableName() {
  char path[4096] = {};
  // GetModuleFileNameA returns 0 on failure, and then the default name is used.
  if (GetModuleFileNameA(nullptr, path, sizeof path - 1) == 0) return "vexmira";
  std::string name = path;
  // Only '/' separates folders here. A leading dot is kept, so ".hidden" stays whole while
  // "player.bin" becomes "player".
  const size_t slash = name.find_last_of('/');
  if (slash != std::string::npos) name = name.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
  return name.empty() ? "vexmira" : name;
}

}  // namespace

CWinApp::CWinApp(const char* appName) {
  appName_ = appName != nullptr ? appName : ExecutableName();
  // m_pszAppName points into appName_, so it stays valid as long as the object lives.
  m_pszAppName = appName_.c_str();
  m_hInstance = GetModuleHandleA(nullptr);
  // A later CWinApp doesn't replace the first one.
  if (TheApp() == nullptr) TheApp() = this;
}

CWinApp::~CWinApp() {
  if (TheApp() == this) TheApp() = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run() {
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0)) {
    bool handled = false;
    // Walks from the target window up through its parents until one handles the message, stopping
    // after the first window without WS_CHILD, so the walk never goes past the top-level window.
    for (HWND h = m.hwnd; h != nullptr && !handled; h = GetParent(h)) {
      if (CWnd* w = CWnd::FromHandlePermanent(h)) handled = w->PreTranslateMessage(&m) != FALSE;
      if ((GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD) == 0) break;
    }
    if (handled) continue;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  // The loop ends on WM_QUIT, whose wParam is the exit code that ExitInstance returns unless
  // overridden.
  m_exitCode = static_cast<int>(m.wParam);
  return ExitInstance();
}

int CWinApp::ExitInstance() { return m_exitCode; }

void CWinApp::SetRegistryKey(const char* key) {
  registryKey_ = key != nullptr ? key : "";
  m_pszRegistryKey = registryKey_.c_str();
}

CWinApp* AfxGetApp() { return TheApp(); }

const char* AfxGetAppName() {
  CWinApp* app = AfxGetApp();
  return app != nullptr && app->m_pszAppName != nullptr ? app->m_pszAppName : "vexmira";
}

CWnd* AfxGetMainWnd() {
  CWinApp* app = AfxGetApp();
  return app != nullptr ? app->m_pMainWnd : nullptr;
}

HINSTANCE AfxGetInstanceHandle() { return GetModuleHandleA(nullptr); }

HINSTANCE AfxGetResourceHandle() { return GetModuleHandleA(nullptr); }

int AfxWinMain(int, char**) {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) {
    std::fputs("vexmira: no application object\n", stderr);
    return 1;
  }
  if (!app->InitInstance()) return app->ExitInstance();
  return app->Run();
}

int AfxMessageBox(const char* text, UINT type) {
  CWnd* main = AfxGetMainWnd();
  return MessageBoxA(main != nullptr ? main->m_hWnd : nullptr, text, AfxGetAppName(), type);
}
