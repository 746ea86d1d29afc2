# The virtual camera and the capture path's conversions: MJPEG decoding
# (TurboJPEG against libavcodec + libswscale), packed YUYV to BGR24 and back
# (single pass against libswscale, next to a plain copy of the frame), and
# the device's cost per frame with the shared conversion.
add_executable(bench_vcam ${CMAKE_CURRENT_SOURCE_DIR}/vcam/vcam_bench.cpp)
target_link_libraries(bench_vcam PRIVATE vexmira_platform_devices vexmira_platform_devices_vcam benchmark::benchmark
                      benchmark::benchmark_main vexmira_warnings)

# The PipeWire camera's cost per frame with a GStreamer reader attached,
# against the tests' private desktop session.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VEXMIRA_BENCH_PIPEWIRE REQUIRED IMPORTED_TARGET libpipewire-0.3)
add_executable(bench_vcam_pipewire ${CMAKE_CURRENT_SOURCE_DIR}/vcam/pipewire_sink_bench.cpp
               ${PROJECT_SOURCE_DIR}/tests/platform/devices/vcam/pipewire_test_session.cpp)
target_include_directories(bench_vcam_pipewire PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(bench_vcam_pipewire PRIVATE vexmira_platform_devices_vcam PkgConfig::VEXMIRA_BENCH_PIPEWIRE
                      benchmark::benchmark benchmark::benchmark_main vexmira_warnings)
set_source_files_properties(${PROJECT_SOURCE_DIR}/tests/platform/devices/vcam/pipewire_test_session.cpp
  TARGET_DIRECTORY bench_vcam_pipewire PROPERTIES COMPILE_OPTIONS
  "-Wno-old-style-cast;-Wno-pedantic;-Wno-missing-field-initializers;-Wno-cast-align")
