project_bench(bench_user LIBS platform_user)
