target_link_libraries(bench_listview PRIVATE vistra Qt5::Widgets)
