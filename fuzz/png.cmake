# The PNG skin image reader.
vexmira_fuzzer(fuzz_png SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/png_fuzzer.cpp DEPS vexmira_skin)
