# The windowed program's benchmark needs the shell's library.
if(TARGET bench_app_shell AND TARGET kavro_app)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Qml Quick Svg QuickControls2)
  target_link_libraries(bench_app_shell PRIVATE kavro_app)
  add_dependencies(bench_app_shell kavro-app)
endif()
# The bare window that the start-up benchmark compares kavro-app with.
if(TARGET bench_bare_window)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Gui Quick)
  target_link_libraries(bench_bare_window PRIVATE Qt6::Gui Qt6::Quick)
endif()
if(TARGET bench_startup)
  add_dependencies(bench_startup kavro-app bench_bare_window)
endif()
