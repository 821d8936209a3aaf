#include "core/moment.h"

#include <optional>

#include <gtest/gtest.h>

// The dates a file may hold: each day of its month only, a leap second read
// as the second before it.
TEST(Moment, ParsesRealDaysOnly) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> seconds;  // since the epoch, UTC
  };
  const Case cases[] = {
      {"2026-02-28T12:00:00Z", 1772280000},
      {"2026-02-29T12:00:00Z", std::nullopt},
      {"2026-02-30T12:00:00Z", std::nullopt},
      {"2024-02-29T12:00:00Z", 1709208000},
      {"2026-04-30T23:59:59Z", 1777593599},
      {"2026-04-31T00:00:00Z", std::nullopt},
      {"2026-04-30T21:59:59-02:00", 1777593599},
      {"2016-12-31T23:59:60Z", 1483228799},
      {"2016-12-31T23:59:61Z", std::nullopt},
  };
  for (const Case& c : cases) {
    auto t = moment::parse(c.text);
    ASSERT_EQ(t.has_value(), c.seconds.has_value()) << c.text;
    if (t) {
      EXPECT_EQ(t->seconds, *c.seconds) << c.text;
    }
  }
  EXPECT_EQ(moment::parse("2016-12-31T23:59:60Z")->second, moment::parse("2016-12-31T23:59:59Z")->second);
}
