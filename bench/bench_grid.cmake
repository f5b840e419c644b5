# The data grid: one source file per capability in bench/bench_grid/.
find_package(SQLite3 REQUIRED)
file(GLOB bench_grid_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench_grid/*.cpp)
add_executable(bench_grid ${bench_grid_sources})
target_link_libraries(bench_grid PRIVATE grid_views test_support SQLite::SQLite3
  benchmark::benchmark_main)
