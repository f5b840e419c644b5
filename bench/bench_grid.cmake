# The data grid: one source file per capability in bench/bench_grid/. Linked to cairo as well:
# the best-fit peer measures the same texts with it; and to the ODBC driver manager, through which
# the edit peer writes.
find_package(SQLite3 REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_GRID_CAIRO REQUIRED IMPORTED_TARGET cairo)
file(GLOB bench_grid_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench_grid/*.cpp)
add_executable(bench_grid ${bench_grid_sources})
target_link_libraries(bench_grid PRIVATE grid_views test_support SQLite::SQLite3
  PkgConfig::BENCH_GRID_CAIRO odbc benchmark::benchmark_main)
