target_link_libraries(bench_forms PRIVATE vistra Qt5::Widgets)
