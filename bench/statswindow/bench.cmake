target_link_libraries(bench_statswindow PRIVATE vistra Qt5::Widgets)
