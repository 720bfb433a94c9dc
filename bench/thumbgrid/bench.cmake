# The program's thumbnail grid and the library's scrolling list of thumbnails.
target_link_libraries(bench_thumbgrid PRIVATE sorvikcore Qt5::Widgets)
