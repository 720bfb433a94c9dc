target_link_libraries(bench_previews PRIVATE vistra Qt5::Widgets)
