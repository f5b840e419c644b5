find_package(SQLite3 REQUIRED)
project_bench(bench_data LIBS grid_data SQLite::SQLite3)
