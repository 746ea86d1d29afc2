# The whole program: launch to first frame of the real binary, and process
# CPU per frame of the main window over synthetic cameras (see
# bench/app/compare-ffmpeg.sh for ffmpeg doing the same work).
add_executable(bench_app_launch ${CMAKE_CURRENT_SOURCE_DIR}/app/launch_to_first_frame.cpp)
target_compile_definitions(bench_app_launch PRIVATE VEXMIRA_BINARY="$<TARGET_FILE:vexmira>")
target_link_libraries(bench_app_launch PRIVATE vexmira_warnings)
add_dependencies(bench_app_launch vexmira)

add_executable(bench_app_frame_cost ${CMAKE_CURRENT_SOURCE_DIR}/app/frame_cost.cpp)
target_compile_definitions(bench_app_frame_cost PRIVATE VEXMIRA_APP_DIRECTORY="$<TARGET_FILE_DIR:vexmira>")
target_link_libraries(bench_app_frame_cost PRIVATE vexmira_app vexmira_warnings)
# The skin folder is copied beside vexmira when it is built.
add_dependencies(bench_app_frame_cost vexmira)
