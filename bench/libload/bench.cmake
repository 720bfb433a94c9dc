# The two children: the same empty program on vistra and on base + Qt Widgets.
add_executable(bench_libload_vistra ${CMAKE_CURRENT_SOURCE_DIR}/libload/child/LibLoadVistra.cc)
target_link_libraries(bench_libload_vistra PRIVATE vistra)
add_executable(bench_libload_base ${CMAKE_CURRENT_SOURCE_DIR}/libload/child/LibLoadBase.cc)
target_link_libraries(bench_libload_base PRIVATE base Qt5::Widgets)
add_dependencies(bench_libload bench_libload_vistra bench_libload_base)
target_compile_definitions(bench_libload PRIVATE
  LIBLOAD_VISTRA="$<TARGET_FILE:bench_libload_vistra>" LIBLOAD_BASE="$<TARGET_FILE:bench_libload_base>")
# The base program again, with every Qt library vistra brings in loaded too,
# so the difference to vistra is the library's own loading and set-up.
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
add_executable(bench_libload_qt ${CMAKE_CURRENT_SOURCE_DIR}/libload/child/LibLoadBase.cc)
target_link_libraries(bench_libload_qt PRIVATE base Qt5::Widgets Qt5::Svg Qt5::DBus $<TARGET_FILE:Qt5::SerialPort> OpenGL::GL)
target_link_options(bench_libload_qt PRIVATE -Wl,--no-as-needed)
add_dependencies(bench_libload bench_libload_qt)
target_compile_definitions(bench_libload PRIVATE LIBLOAD_QT="$<TARGET_FILE:bench_libload_qt>")
