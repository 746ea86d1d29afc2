# The control service: other programs steer the main window over the
# session bus. The protocol on its own (what vexmira-ctl and the fuzz target
# use), the service thread, then the main window's side (operations of
# CvexmiraDlg, linked into the application library).
vexmira_library(vexmira_shell_control_protocol
  SOURCES
    control_protocol.cpp
    control_request.cpp
  DEPS vexmira_platform_bus)

vexmira_library(vexmira_shell_control
  SOURCES control_service.cpp
  DEPS vexmira_shell_control_protocol vexmira_platform_bus vexmira_platform_ui)

add_library(vexmira_shell_control_window OBJECT control_service_window.cpp)
target_link_libraries(vexmira_shell_control_window PUBLIC vexmira_shell_control vexmira_frames vexmira_skin
  vexmira_controls vexmira_platform_framework vexmira_platform_media PRIVATE vexmira_warnings)
list(APPEND VEXMIRA_SHELL_WINDOW_LIBS vexmira_shell_control_window)
