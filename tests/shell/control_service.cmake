# The control service: its protocol on its own, then the real program and
# vexmira-ctl on a private session bus.
vexmira_test(vexmira_control_protocol_tests
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/control_protocol_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ctl_command_test.cpp
  DEPS vexmira_shell_control_protocol vexmira_ctl_lib)

vexmira_test(vexmira_control_service_system_tests
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/control_service_system_test.cpp ${PROJECT_SOURCE_DIR}/tests/system/program_run.cpp
  DEPS vexmira_shell_control_protocol vexmira_platform_bus vexmira_platform_base
  LABELS threads)
target_compile_definitions(vexmira_control_service_system_tests PRIVATE
  VEXMIRA_BINARY="$<TARGET_FILE:vexmira>" VEXMIRA_CTL_BINARY="$<TARGET_FILE:vexmira-ctl>")
add_dependencies(vexmira_control_service_system_tests vexmira vexmira-ctl)
