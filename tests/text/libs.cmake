set(TEST_LIBS kavro_text)
