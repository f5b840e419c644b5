project_bench(bench_filter LIBS grid_filter)
