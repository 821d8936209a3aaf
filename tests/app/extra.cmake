# The snapshot and start-up tests run the built program.
foreach(t app_snapshot_test app_startup_test)
  if(TARGET ${t} AND TARGET kavro-app)
    add_dependencies(${t} kavro-app)
  endif()
endforeach()
