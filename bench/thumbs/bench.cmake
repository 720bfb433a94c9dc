target_link_libraries(bench_thumbs PRIVATE vistra Qt5::Widgets)
