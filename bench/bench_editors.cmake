project_bench(bench_editors LIBS grid_editors)
