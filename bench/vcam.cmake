# The virtual camera and the capture path's conversions: MJPEG decoding
# (TurboJPEG against libavcodec + libswscale), packed YUYV to BGR24 and back
# (single pass against libswscale, next to a plain copy of the frame), and
# the device's cost per frame with the shared conversion.
add_executable(bench_vcam ${CMAKE_CURRENT_SOURCE_DIR}/vcam/vcam_bench.cpp)
target_link_libraries(bench_vcam PRIVATE vexmira_platform_devices vexmira_platform_devices_vcam benchmark::benchmark
                      benchmark::benchmark_main vexmira_warnings)
