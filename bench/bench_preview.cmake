project_bench(bench_preview LIBS printing_ui)
# Linked to poppler's C++ library as well: BM_PopplerPage renders the printed report with it.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_PREVIEW_POPPLER REQUIRED IMPORTED_TARGET poppler-cpp)
target_link_libraries(bench_preview PRIVATE PkgConfig::BENCH_PREVIEW_POPPLER)
