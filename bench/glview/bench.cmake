target_link_libraries(bench_glview PRIVATE vistra Qt5::Widgets)
