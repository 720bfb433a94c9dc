target_link_libraries(bench_clock PRIVATE vistra Qt5::Gui)
