# Linked to Pango as well: its peer benchmark lays out the same text with it.
project_bench(bench_editor_views LIBS grid_editors platform_gdi)
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_EDITOR_VIEWS_PANGO REQUIRED IMPORTED_TARGET pangocairo)
target_link_libraries(bench_editor_views PRIVATE PkgConfig::BENCH_EDITOR_VIEWS_PANGO)
