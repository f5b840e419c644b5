project_bench(bench_serial LIBS serial platform_comm util modbus)
