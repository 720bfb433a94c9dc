target_link_libraries(bench_editors PRIVATE vistra Qt5::Widgets)
