target_link_libraries(bench_lwrouting PRIVATE vistra Qt5::Widgets)
