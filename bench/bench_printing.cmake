# Linked to Pango as well: the text layout's peer benchmark lays out the same texts with it.
project_bench(bench_printing LIBS printing_engine platform_gdi)
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_PRINTING_PANGO REQUIRED IMPORTED_TARGET pangocairo)
target_link_libraries(bench_printing PRIVATE PkgConfig::BENCH_PRINTING_PANGO)
