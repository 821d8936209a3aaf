/*
 * Checks that the calls folder sits under KAVRO_HOME, and under XDG_DATA_HOME plus kavro when
 * KAVRO_HOME is empty.
 */
#include "record/calls.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(CallsFolder, IsInTheHomeFolder) {
  setenv("KAVRO_HOME", "/somewhere/home", 1);
  EXPECT_EQ(calls::folder(), std::filesystem::path("/somewhere/home/calls"));
  setenv("KAVRO_HOME", "", 1);
  setenv("XDG_DATA_HOME", "/data", 1);
  EXPECT_EQ(calls::folder(), std::filesystem::path("/data/kavro/calls"));
}
