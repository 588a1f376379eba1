keyra_add_bench(bench_engine SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_engine.cpp ${PROJECT_SOURCE_DIR}/tests/engine/HeapAllocationCounter.cpp LIBS keyra_engine)
target_include_directories(bench_engine PRIVATE ${PROJECT_SOURCE_DIR}/tests/engine)

# Keyra beside qm-dsp's key detector on the same audio; only where Debian's
# libqm-dsp-dev is installed (scripts/deps/bench.txt), and only this program links it.
find_path(QMDSP_INCLUDE_DIR dsp/keydetection/GetKeyMode.h PATH_SUFFIXES qm-dsp)
find_library(QMDSP_LIBRARY qm-dsp)
if(QMDSP_INCLUDE_DIR AND QMDSP_LIBRARY AND TARGET keyra_decode)
  # Its own main: it takes files and rounds, not Google Benchmark's flags.
  add_executable(bench_side_by_side ${CMAKE_CURRENT_LIST_DIR}/bench_side_by_side.cpp)
  target_link_libraries(bench_side_by_side PRIVATE keyra keyra_dsp keyra_decode ${QMDSP_LIBRARY})
  keyra_set_warnings(bench_side_by_side)
  target_include_directories(bench_side_by_side PRIVATE ${PROJECT_SOURCE_DIR}/tests/engine ${PROJECT_SOURCE_DIR}/engine/include)
  target_include_directories(bench_side_by_side SYSTEM PRIVATE ${QMDSP_INCLUDE_DIR})
else()
  message(STATUS "qm-dsp not found: bench_side_by_side is not built")
endif()
