project_bench(bench_serial LIBS serial platform_comm util)
# The far end of the round trips (tests/support is not part of the benchmark build).
target_sources(bench_serial PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/PtyEcho.cpp)
