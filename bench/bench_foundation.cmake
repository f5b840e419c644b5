# Linked to the drawing layer as well: its peer benchmark draws straight to cairo.
project_bench(bench_foundation LIBS grid_foundation platform_gdi)
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_FOUNDATION_CAIRO REQUIRED IMPORTED_TARGET cairo)
target_link_libraries(bench_foundation PRIVATE PkgConfig::BENCH_FOUNDATION_CAIRO)
