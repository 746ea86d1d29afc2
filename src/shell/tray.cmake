# The tray: the icon object, and the main window's tray operations.
vexmira_library(vexmira_shell_tray
  SOURCES minimize_to_tray.cpp
  DEPS vexmira_platform_shell_tray vexmira_platform_gfx vexmira_platform_ui)

add_library(vexmira_shell_tray_window OBJECT main_window_tray.cpp)
target_link_libraries(vexmira_shell_tray_window PUBLIC vexmira_shell_tray vexmira_skin vexmira_controls vexmira_frames
  vexmira_platform_framework vexmira_platform_media PRIVATE vexmira_warnings)
list(APPEND VEXMIRA_SHELL_WINDOW_LIBS vexmira_shell_tray_window)
