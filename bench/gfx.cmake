# The 2D layer and the skin's region builder: a window region from a
# 513 x 543 background, background paints, masked button draws and text.
add_executable(bench_gfx ${CMAKE_CURRENT_SOURCE_DIR}/gfx/gfx_bench.cpp)
target_link_libraries(bench_gfx PRIVATE vexmira_skin vexmira_platform_gfx benchmark::benchmark
                      benchmark::benchmark_main vexmira_warnings)
