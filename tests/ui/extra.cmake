# The test support holds Q_OBJECT classes.
file(GLOB ui_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_test.cpp)
foreach(src ${ui_tests})
  get_filename_component(name ${src} NAME_WE)
  set_target_properties(ui_${name} PROPERTIES AUTOMOC ON)
endforeach()

# kavro-gallery: draws every foundation widget to a PNG, to look at.
add_executable(kavro-gallery ${CMAKE_CURRENT_LIST_DIR}/support/gallery.cpp ${TEST_SUPPORT})
target_link_libraries(kavro-gallery PRIVATE ${TEST_LIBS})
target_compile_definitions(kavro-gallery PRIVATE KAVRO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
set_target_properties(kavro-gallery PROPERTIES AUTOMOC ON RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
add_dependencies(ui_gallery_test kavro-gallery)
