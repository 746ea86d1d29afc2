vexmira_fuzzer(fuzz_profile
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/profile_fuzzer.cpp
  DEPS vexmira_skin vexmira_platform_base)
