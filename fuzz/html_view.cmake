# The web view's input: a page, the style sheets and pictures it asks for.
vexmira_fuzzer(fuzz_html_view SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/html_view_fuzzer.cpp DEPS vexmira_platform_web)
