# The program's folder preview and its deep count.
target_link_libraries(bench_dirpreview PRIVATE sorvikcore Qt5::Widgets)
