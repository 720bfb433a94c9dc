target_link_libraries(bench_xt PRIVATE vistra)
