# The calculator's engine beside the C library's formatting and parsing of the same results.
project_bench(bench_editors_numeric LIBS grid_editors_advanced)
