# keypath_tuning: the sweep over window, hop and penalty on generated pieces that
# chose the key path's defaults (see the README).
add_executable(keypath_tuning ${CMAKE_CURRENT_LIST_DIR}/keypath_tuning.cpp
  ${PROJECT_SOURCE_DIR}/tests/keypath/GeneratedPiece.cpp ${PROJECT_SOURCE_DIR}/examples/CadenceSynth.cpp)
target_include_directories(keypath_tuning PRIVATE ${PROJECT_SOURCE_DIR}/tests/keypath ${PROJECT_SOURCE_DIR}/examples)
target_link_libraries(keypath_tuning PRIVATE keyra_keypath)
keyra_set_warnings(keypath_tuning)
