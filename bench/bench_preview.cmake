project_bench(bench_preview LIBS printing_ui)
