target_link_libraries(bench_table PRIVATE vistra Qt5::Widgets)
