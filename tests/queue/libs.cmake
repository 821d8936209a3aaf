find_package(Qt6 REQUIRED COMPONENTS Core Gui Qml Quick Test)
set(TEST_LIBS kavro_app Qt6::Test)
set(TEST_SUPPORT ${CMAKE_SOURCE_DIR}/tests/app/support/app_fixture.cpp)
