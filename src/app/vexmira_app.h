#pragma once
// The application object: COM for the main thread, the single-instance
// guard, the executable's directory and the skin configuration. Exactly one
// exists, with static storage duration (see main.cpp); the framework reaches it
// through AfxGetApp().

#include <string>

#include "app/instance_mutex.h"
#include "platform/framework/win_app.h"
#include "skin/skin_config.h"

class CvexmiraApp : public CWinApp {
 public:
  CvexmiraApp();
  CvexmiraApp(const CvexmiraApp&) = delete;
  CvexmiraApp& operator=(const CvexmiraApp&) = delete;
  ~CvexmiraApp() override;

  // Start-up. Always FALSE: the program ends when this returns, either at once
  // (another copy runs) or after the main window has ended.
  BOOL InitInstance() override;

  // The steps before the window: takes the guard (false, and nothing else
  // done, when another copy holds it), then works out the executable's
  // directory and loads the skin configuration.
  bool PrepareStartUp();
  // Registers the program's resources and media classes, runs the main
  // window modally until it ends, and destroys it.
  void RunMainWindow();

  std::string m_appDirectory;  // ends with '/' once InitInstance has set it
  CSkinConfig m_skinConfig;
  CInstanceMutex m_instanceMutex;
};

// The directory part of an executable's path, always ending in '/':
// "/opt/vexmira/vexmira" -> "/opt/vexmira/", "/vexmira" -> "/".
std::string AppDirectoryFromModulePath(const std::string& modulePath);

// The master skin file below `appDirectory` (which ends in '/'); the doubled
// separator this gives is harmless and kept as it is.
std::string SkinConfigPath(const std::string& appDirectory);
