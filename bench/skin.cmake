# Applying a skin to the main window and repainting it.
add_executable(bench_skin ${CMAKE_CURRENT_SOURCE_DIR}/skin/main_window_skin_bench.cpp)
target_compile_definitions(bench_skin PRIVATE VEXMIRA_APP_DIRECTORY="$<TARGET_FILE_DIR:vexmira>")
target_link_libraries(bench_skin PRIVATE vexmira_app benchmark::benchmark vexmira_warnings)
# The sample skins are put beside vexmira when it is built.
add_dependencies(bench_skin vexmira)
