project_bench(bench_gdi LIBS platform_gdi)
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_GDI_CAIRO REQUIRED IMPORTED_TARGET cairo)
target_link_libraries(bench_gdi PRIVATE PkgConfig::BENCH_GDI_CAIRO)
