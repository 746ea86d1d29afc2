# The banner, help and minimise buttons of the main window. The web view's
# fetch thread makes these `threads` tests.
vexmira_test(vexmira_web_view_window_tests
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/web_view_test.cpp
  DEPS vexmira_app
  LABELS threads)
add_dependencies(vexmira_web_view_window_tests vexmira_pages_folder)
target_compile_definitions(vexmira_web_view_window_tests PRIVATE VEXMIRA_PAGES_DIR="${VEXMIRA_PAGES_STAGE_DIR}")
