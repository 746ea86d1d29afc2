# The media layer: converting camera layouts to RGB24, building and tearing
# down a capture graph, and the cost of a frame through capture, converter,
# grabber and renderer.
add_executable(bench_media ${CMAKE_CURRENT_SOURCE_DIR}/media/media_bench.cpp)
target_link_libraries(bench_media PRIVATE vexmira_platform_media vexmira_platform_devices benchmark::benchmark
                      benchmark::benchmark_main vexmira_warnings)
