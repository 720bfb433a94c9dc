# The counting core of the statistics preview, without the program's GUI.
target_sources(bench_stats PRIVATE ${CMAKE_SOURCE_DIR}/src/sorvik/preview/StatsCounter.cpp)
target_include_directories(bench_stats PRIVATE ${CMAKE_SOURCE_DIR}/src/sorvik)
