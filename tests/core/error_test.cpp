/*
 * Exercises an error that carries a chain of contexts, and the TRY macro that hands a failure up
 * to the caller. Small helpers fail on demand, so the tests can see both the text of the chain and
 * the early return.
 */
#include "core/error.h"

#include <gtest/gtest.h>

namespace {

Result<int> parse_digit(char c) {
  if (c < '0' || c > '9') return Error::msg("not a digit: {}", c);
  return c - '0';
}

Result<int> sum(const std::string& s) {
  int total = 0;
  // On a bad character TRY returns from sum at once with the context added; otherwise it yields
  // the digit. For "1x" the 1 is added, then x ends the call.
  for (char c : s) total += TRY(parse_digit(c).context("reading {}", s));
  return total;
}

Result<> check(bool ok) {
  if (!ok) return Error("no");
  return {};
}

Result<> wrapped(bool ok) {
  TRY(check(ok).context("checking"));
  return {};
}

}  // namespace

TEST(Error, DisplayForms) {
  Error e = Error("permission denied").context("reading {}", "/a/meta.json");
  // Contexts go on the outside, so the last one added is what the plain form shows; the # form
  // prints the whole chain, outermost first.
  e.push_context("Could not load");
  EXPECT_EQ(fmt::format("{}", e), "Could not load");
  EXPECT_EQ(fmt::format("{:#}", e), "Could not load: reading /a/meta.json: permission denied");
  EXPECT_EQ(e.report(),
            "Error: Could not load\n\nCaused by:\n    0: reading /a/meta.json\n    1: permission denied\n");
  // A single cause is listed without a number; numbering starts when there are two or more.
  EXPECT_EQ(Error("no such file").context("reading {}", "x").report(),
            "Error: reading x\n\nCaused by:\n    no such file\n");
  EXPECT_EQ(Error("plain").report(), "Error: plain\n");
}

TEST(Error, TryPropagatesAndAddsContext) {
  EXPECT_EQ(*sum("123"), 6);
  auto bad = sum("1x");
  ASSERT_FALSE(bad);
  EXPECT_EQ(fmt::format("{:#}", bad.error()), "reading 1x: not a digit: x");
  EXPECT_TRUE(wrapped(true));
  ASSERT_FALSE(wrapped(false));
  EXPECT_EQ(wrapped(false).error().full(), "checking: no");
}
