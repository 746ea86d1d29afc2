#pragma once
// CWinApp: the application object. The program defines exactly one, as a
// static object; AfxWinMain (called from main) runs it: InitInstance, then
// the message loop (Run) if InitInstance returned TRUE, then ExitInstance.

#include <string>

#include "platform/ui/ui_handles.h"

class CWnd;

class CWinApp {
 public:
  // `appName` null: the executable's name without folders or extension.
  explicit CWinApp(const char* appName = nullptr);
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;
  virtual ~CWinApp();

  virtual BOOL InitInstance();
  // The message loop: runs until WM_QUIT and returns its exit code.
  virtual int Run();
  virtual int ExitInstance();

  // Records the registry key name. Nothing is stored under it on this platform.
  void SetRegistryKey(const char* key);

  CWnd* m_pMainWnd = nullptr;
  const char* m_pszAppName = nullptr;
  const char* m_pszRegistryKey = nullptr;
  HINSTANCE m_hInstance = nullptr;  // the executable's module handle
  int m_exitCode = 0;

 private:
  std::string appName_;
  std::string registryKey_;
};

CWinApp* AfxGetApp();
const char* AfxGetAppName();
CWnd* AfxGetMainWnd();
// The executable's module handle (GetModuleHandleA(nullptr)): resources are
// built into the executable, so both are the same handle.
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
// Runs the application object; returns the process exit code.
int AfxWinMain(int argc, char** argv);
// A message box owned by the main window, titled with the application's name.
int AfxMessageBox(const char* text, UINT type = 0);
// Hosting ActiveX controls has nothing to set up on this platform.
inline void AfxEnableControlContainer() {}
// The common controls are always registered on this platform.
inline void InitCommonControls() {}
