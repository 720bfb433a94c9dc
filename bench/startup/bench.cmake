target_link_libraries(bench_startup PRIVATE Qt5::Widgets xcb)
add_dependencies(bench_startup sorvik)
target_compile_definitions(bench_startup PRIVATE SORVIK="$<TARGET_FILE:sorvik>")
