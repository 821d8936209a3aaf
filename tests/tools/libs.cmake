set(TEST_LIBS kavro_core)
