target_link_libraries(bench_imageview PRIVATE vistra Qt5::Widgets)
