set(TEST_LIBS kavro_claude)
