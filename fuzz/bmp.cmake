# The platform's bitmap file reader.
vexmira_fuzzer(fuzz_bmp SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bmp_fuzzer.cpp DEPS vexmira_platform_gfx)
