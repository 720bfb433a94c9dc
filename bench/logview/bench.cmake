target_link_libraries(bench_logview PRIVATE vistra Qt5::Widgets)
