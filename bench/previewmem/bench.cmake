target_link_libraries(bench_previewmem PRIVATE vistra Qt5::Widgets)
