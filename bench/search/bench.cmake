# The --sorvik modes run the program's own search classes. They are a
# program of their own: the plain search would otherwise load the GUI
# libraries at every start, some tens of milliseconds of each measured run.
get_target_property(_searchSources bench_search SOURCES)
list(FILTER _searchSources EXCLUDE REGEX "SorvikMode\\.cpp$")
set_property(TARGET bench_search PROPERTY SOURCES ${_searchSources})
add_executable(bench_search_sorvik ${CMAKE_CURRENT_SOURCE_DIR}/search/SorvikMode.cpp)
set_target_properties(bench_search_sorvik PROPERTIES AUTOMOC ON)
target_link_libraries(bench_search_sorvik PRIVATE sorvikcore base Qt5::Core Threads::Threads)
target_include_directories(bench_search_sorvik PRIVATE ${CMAKE_SOURCE_DIR}/libSrc/base/src)
qel_warnings(bench_search_sorvik)
# The walk's system calls alone (opens by path or by folder, stat or type).
list(FILTER _searchSources EXCLUDE REGEX "WalkCosts\\.cpp$")
set_property(TARGET bench_search PROPERTY SOURCES ${_searchSources})
add_executable(bench_search_walkcosts ${CMAKE_CURRENT_SOURCE_DIR}/search/WalkCosts.cpp)
target_link_libraries(bench_search_walkcosts PRIVATE base Qt5::Core Threads::Threads)
target_include_directories(bench_search_walkcosts PRIVATE ${CMAKE_SOURCE_DIR}/libSrc/base/src)
qel_warnings(bench_search_walkcosts)
