set(TEST_LIBS kavro_core kavro_claude kavro_platform)
