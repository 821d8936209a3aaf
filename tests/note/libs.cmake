set(TEST_LIBS kavro_note)
