find_package(Qt6 REQUIRED COMPONENTS Core Gui Qml Quick)
set(TEST_LIBS kavro_app)
