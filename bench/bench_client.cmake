project_bench(bench_client LIBS app_core)
