# The C++ side of bench/measure-python.py: the engine alone on the array the Python
# benchmark hands to keyra.analyze. Not a bench_* program: it needs that array.
add_executable(keyra_array_timing ${CMAKE_CURRENT_LIST_DIR}/array_timing.cpp)
target_link_libraries(keyra_array_timing PRIVATE keyra)
keyra_set_warnings(keyra_array_timing)
