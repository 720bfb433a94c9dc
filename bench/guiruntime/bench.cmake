target_link_libraries(bench_guiruntime PRIVATE Qt5::Widgets)
add_dependencies(bench_guiruntime qelgui)
target_compile_definitions(bench_guiruntime PRIVATE QELGUI="$<TARGET_FILE:qelgui>")
