# The tests hold Q_OBJECT classes.
file(GLOB frame_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_test.cpp)
foreach(src ${frame_tests})
  get_filename_component(name ${src} NAME_WE)
  set_target_properties(frame_${name} PROPERTIES AUTOMOC ON)
endforeach()
