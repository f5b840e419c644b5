project_bench(bench_memo LIBS platform_forms)
