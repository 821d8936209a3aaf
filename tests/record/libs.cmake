set(TEST_LIBS kavro_record kavro_platform)
set(TEST_SUPPORT ${CMAKE_CURRENT_LIST_DIR}/support.cpp)
