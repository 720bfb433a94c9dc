target_link_libraries(bench_textview PRIVATE vistra Qt5::Widgets)
