target_link_libraries(bench_xmleditor PRIVATE vistra Qt5::Widgets)
