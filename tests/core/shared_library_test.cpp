#include "core/shared_library.h"

#include <gtest/gtest.h>

// A library found gives its functions; one not found is an error that says
// what was being loaded.
TEST(SharedLibrary, OpensOrSaysWhatItWasLoading) {
  auto lib = shared_library::open("libc.so.6", "C library");
  ASSERT_TRUE(lib) << lib.error().full();
  std::size_t (*length)(const char*) = nullptr;
  ASSERT_TRUE(shared_library::symbol(*lib, "strlen", length));
  EXPECT_EQ(length("kavro"), 5u);
  int (*none)() = nullptr;
  EXPECT_FALSE(shared_library::symbol(*lib, "kavro_no_such_function", none));

  auto missing = shared_library::open("libkavro-none.so.9", "test library");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().full().rfind("loading the test library libkavro-none.so.9: ", 0), 0u) << missing.error().full();
}
