find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets DBus Test)
set(TEST_LIBS kavro_app kavro_ui_frame Qt6::Widgets Qt6::DBus Qt6::Test)
