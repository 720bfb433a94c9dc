# The program's properties window.
target_link_libraries(bench_properties PRIVATE sorvikcore)
