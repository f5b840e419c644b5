# Linked to SQLite as well: its peer answers the same prefix over the same rows.
find_package(SQLite3 REQUIRED)
project_bench(bench_lookup LIBS grid_editors_advanced SQLite::SQLite3)
