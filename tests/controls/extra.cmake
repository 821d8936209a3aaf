# The shared test support holds Q_OBJECT classes.
file(GLOB controls_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_test.cpp)
foreach(src ${controls_tests})
  get_filename_component(name ${src} NAME_WE)
  set_target_properties(controls_${name} PROPERTIES AUTOMOC ON)
endforeach()
