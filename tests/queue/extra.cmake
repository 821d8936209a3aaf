# The stand-in pipeline command, built into the tests' own folder (never
# beside kavro-app), under the name the queue looks for.
add_executable(queue_stand_in ${CMAKE_CURRENT_LIST_DIR}/stand_in/kavro.cpp)
target_link_libraries(queue_stand_in PRIVATE kavro_core)
set(QUEUE_STAND_IN_DIR ${CMAKE_BINARY_DIR}/tests/queue/stand_in)
set_target_properties(queue_stand_in PROPERTIES OUTPUT_NAME kavro RUNTIME_OUTPUT_DIRECTORY ${QUEUE_STAND_IN_DIR})
file(GLOB queue_tests ${CMAKE_CURRENT_LIST_DIR}/*_test.cpp)
foreach(src ${queue_tests})
  get_filename_component(name ${src} NAME_WE)
  add_dependencies(queue_${name} queue_stand_in)
  target_compile_definitions(queue_${name} PRIVATE KAVRO_STAND_IN_DIR="${QUEUE_STAND_IN_DIR}")
endforeach()
