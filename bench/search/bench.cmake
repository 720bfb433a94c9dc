# The --sorvik modes run the program's own search classes.
target_link_libraries(bench_search PRIVATE sorvikcore)
