# The test support holds Q_OBJECT classes.
file(GLOB ui_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_test.cpp)
foreach(src ${ui_tests})
  get_filename_component(name ${src} NAME_WE)
  set_target_properties(ui_${name} PROPERTIES AUTOMOC ON)
endforeach()
