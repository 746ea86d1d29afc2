# The tray: the notification area on its own (a StatusNotifierItem on a
# private session bus), the main window's tray operations over a stand-in
# area, and the real program under Xvfb with a test tray manager and a
# test StatusNotifierWatcher.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VEXMIRA_TRAY_TEST_SD_BUS REQUIRED IMPORTED_TARGET libsystemd)
pkg_check_modules(VEXMIRA_TRAY_TEST_X11 REQUIRED IMPORTED_TARGET x11)

add_library(vexmira_tray_test_support STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/tray_support/private_session_bus.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tray_support/test_watcher.cpp)
target_include_directories(vexmira_tray_test_support PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(vexmira_tray_test_support PUBLIC PkgConfig::VEXMIRA_TRAY_TEST_SD_BUS PRIVATE vexmira_warnings)

vexmira_test(vexmira_tray_platform_tests
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tray_platform_test.cpp
  DEPS vexmira_platform_shell_tray vexmira_tray_test_support
  LABELS threads)

vexmira_test(vexmira_main_window_tray_tests
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/main_window_tray_test.cpp
  DEPS vexmira_app)

add_executable(vexmira-test-tray-manager ${CMAKE_CURRENT_SOURCE_DIR}/tray_support/test_tray_manager.cpp)
target_link_libraries(vexmira-test-tray-manager PRIVATE PkgConfig::VEXMIRA_TRAY_TEST_X11 vexmira_warnings)
add_executable(vexmira-test-sni-watcher ${CMAKE_CURRENT_SOURCE_DIR}/tray_support/test_watcher_main.cpp)
target_link_libraries(vexmira-test-sni-watcher PRIVATE vexmira_tray_test_support vexmira_warnings)

# The real program to the tray and back, through an XEmbed tray manager, a
# StatusNotifierWatcher on a private session bus, and with no tray at all.
add_test(NAME x11_tray
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/x11_tray_test.sh $<TARGET_FILE:vexmira>
                 $<TARGET_FILE:vexmira-test-tray-manager> $<TARGET_FILE:vexmira-test-sni-watcher>
                 ${CMAKE_CURRENT_BINARY_DIR}/x11_tray.png)
set_tests_properties(x11_tray PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 240 LABELS x11)
