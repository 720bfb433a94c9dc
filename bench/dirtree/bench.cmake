target_link_libraries(bench_dirtree PRIVATE vistra Qt5::Widgets)
