find_package(yaml-cpp REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(Threads REQUIRED)
find_package(simdjson QUIET)
target_link_libraries(kavro_core PUBLIC yaml-cpp SQLite::SQLite3 CURL::libcurl Threads::Threads)
if(simdjson_FOUND)
  target_link_libraries(kavro_core PUBLIC simdjson::simdjson)
endif()
# The JSON reader and the record readers are on the library-loading path.
set_source_files_properties(json_reader.cpp meta.cpp note.cpp transcript.cpp records.cpp
  DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} PROPERTIES COMPILE_OPTIONS -O3)
