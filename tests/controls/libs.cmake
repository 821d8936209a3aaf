find_package(Qt6 REQUIRED COMPONENTS Core Gui Qml Quick Test)
set(TEST_LIBS kavro_ui_controls kavro_ui_controlsplugin kavro_ui_foundation kavro_ui_foundationplugin
  Qt6::Quick Qt6::Test)
set(TEST_SUPPORT
  ${CMAKE_SOURCE_DIR}/tests/ui/support/scene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/controls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/controls.h)
