# The grid report link: formatting and mapping the items of a table view, and building its
# report.
project_bench(bench_gridlink LIBS printing_gridlink)
