# The details window, driven by key clicks.
find_package(Qt5 REQUIRED COMPONENTS Test)
target_link_libraries(bench_details PRIVATE sorvikcore Qt5::Test)
