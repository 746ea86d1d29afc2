# The reader of the synthetic devices file (VEXMIRA_DEVICES).
vexmira_fuzzer(fuzz_devices_json
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/devices_json_fuzzer.cpp
  DEPS vexmira_platform_devices)
