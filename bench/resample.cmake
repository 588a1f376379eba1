keyra_add_bench(bench_resample SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_resample.cpp LIBS keyra_resample)
keyra_add_bench(bench_engine_rates SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_engine_rates.cpp
  ${PROJECT_SOURCE_DIR}/tests/engine/HeapAllocationCounter.cpp LIBS keyra_engine)
target_include_directories(bench_engine_rates PRIVATE ${PROJECT_SOURCE_DIR}/tests/engine)
