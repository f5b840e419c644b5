project_bench(bench_serial LIBS platform_comm util)
