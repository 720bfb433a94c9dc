target_link_libraries(bench_xmlpreview PRIVATE vistra Qt5::Widgets)
