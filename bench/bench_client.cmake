project_bench(bench_client LIBS app_core app_client)
target_compile_definitions(bench_client PRIVATE CLIENT_RES_DIR="${CMAKE_SOURCE_DIR}/app/res")
