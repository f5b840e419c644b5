find_library(XLSXWRITER_LIBRARY xlsxwriter REQUIRED)
project_bench(bench_export LIBS export ${XLSXWRITER_LIBRARY})
target_compile_definitions(bench_export PRIVATE BENCH_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
