# The media file reader: container, decoders and conversion over damaged bytes.
vexmira_fuzzer(fuzz_media_file
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/media_file_fuzzer.cpp
  DEPS vexmira_platform_devices_media_file)
