# The windowed program's benchmark needs the shell's library.
if(TARGET bench_app_shell AND TARGET kavro_app)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Qml Quick Svg QuickControls2)
  target_link_libraries(bench_app_shell PRIVATE kavro_app)
  add_dependencies(bench_app_shell kavro-app)
endif()
# The queue's heartbeat lives in the shell's library.
if(TARGET bench_queue_heartbeat AND TARGET kavro_app)
  target_link_libraries(bench_queue_heartbeat PRIVATE kavro_app)
endif()
