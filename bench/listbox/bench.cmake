target_link_libraries(bench_listbox PRIVATE vistra Qt5::Widgets)
