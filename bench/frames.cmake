# The frame path: reference against fast path, memcpy, table construction
# and Update. bench/frames/summarize.py turns a run into the figures.
add_executable(bench_frames
  ${CMAKE_CURRENT_SOURCE_DIR}/frames/frames_bench.cpp
  ${PROJECT_SOURCE_DIR}/tests/frames/support/reference_frame_path.cpp)
target_include_directories(bench_frames PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(bench_frames PRIVATE vexmira_frames benchmark::benchmark benchmark::benchmark_main vexmira_warnings)
