project_bench(bench_rtl LIBS platform_rtl)
