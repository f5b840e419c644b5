# Linked to libjpeg as well: its peer benchmark decodes the same picture with it for every cell.
project_bench(bench_editors_advanced LIBS grid_editors_advanced)
find_package(JPEG REQUIRED)
target_link_libraries(bench_editors_advanced PRIVATE JPEG::JPEG)
