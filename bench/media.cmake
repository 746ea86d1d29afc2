# The media layer: converting camera layouts to RGB24, building and tearing
# down a capture graph, and the cost of a frame through capture, converter,
# grabber and renderer.
add_executable(bench_media ${CMAKE_CURRENT_SOURCE_DIR}/media/media_bench.cpp)
target_link_libraries(bench_media PRIVATE vexmira_platform_media vexmira_platform_devices benchmark::benchmark
                      benchmark::benchmark_main vexmira_warnings)

# Media file playback: opening a 720p H.264 file to its first picture, and the
# CPU share of playing it (bench/media/compare-file-playback.sh sets ffmpeg beside it).
add_executable(bench_media_file ${CMAKE_CURRENT_SOURCE_DIR}/media/file_playback_bench.cpp)
target_link_libraries(bench_media_file PRIVATE vexmira_platform_media benchmark::benchmark
                      benchmark::benchmark_main vexmira_warnings)
