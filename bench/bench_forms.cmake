project_bench(bench_forms LIBS platform_forms)
