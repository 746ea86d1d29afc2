vexmira_fuzzer(fuzz_control_service
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/control_service_fuzzer.cpp
  DEPS vexmira_shell_control_protocol vexmira_platform_bus)
