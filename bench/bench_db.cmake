find_package(SQLite3 REQUIRED)
project_bench(bench_db LIBS platform_db SQLite::SQLite3 odbc)
