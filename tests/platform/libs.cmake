set(TEST_LIBS kavro_platform kavro_claude)
