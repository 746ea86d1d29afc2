/*
 * Start-up for the one application object: COM is initialised for its lifetime, the instance guard
 * is taken and the settings are loaded, then the main window runs modally.
 */
#include "app/vexmira_app.h"

#include <array>

#include "app/vexmira_dlg.h"
#include "platform/base/module_path.h"
#include "platform/com/com_init.h"
#include "platform/media/windowing/windowed_media_classes.h"
#include "resources/program_resources.h"

CvexmiraApp::CvexmiraApp() : CWinApp(nullptr) { CoInitialize(nullptr); }

CvexmiraApp::~CvexmiraApp() {
  m_instanceMutex.Close();
  CoUninitialize();
}

BOOL CvexmiraApp::InitInstance() {
  if (PrepareStartUp()) RunMainWindow();
  return FALSE;
}

bool CvexmiraApp::PrepareStartUp() {
  if (m_instanceMutex.HeldByAnotherInstance(kInstanceMutexName)) return false;

  InitCommonControls();
  CWinApp::InitInstance();
  AfxEnableControlContainer();
  SetRegistryKey("Local AppWizard-Generated Applications");

  std::array<char, 4096> modulePath{};
  // Passing 4095 keeps the last byte of the zero-filled buffer as a terminator, however long the
  // path is.
  GetModuleFileNameA(nullptr, modulePath.data(), 4095);
  m_appDirectory = AppDirectoryFromModulePath(modulePath.data());

  m_skinConfig.Load(SkinConfigPath(m_appDirectory));
  return true;
}

void CvexmiraApp::RunMainWindow() {
  RegisterProgramResources();
  RegisterWindowedMediaClasses();
  {
    CvexmiraDlg mainWindow;
    // The framework's main-window pointer is valid only while the local window exists, so it is
    // cleared before the scope ends.
    m_pMainWnd = &mainWindow;
    mainWindow.DoModal();
    m_pMainWnd = nullptr;
  }
  UnregisterMediaClasses();
}

std::string AppDirectoryFromModulePath(const std::string& modulePath) {
  // A path with no '/' gives an empty directory, which becomes "/".
  const std::size_t lastSeparator = modulePath.rfind('/');
  std::string directory = lastSeparator == std::string::npos ? std::string() : modulePath.substr(0, lastSeparator);
  if (directory.empty() || directory.back() != '/') directory += '/';
  return directory;
}

std::string SkinConfigPath(const std::string& appDirectory) { return appDirectory + "/skin/skin.cfg"; }
