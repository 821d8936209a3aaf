/*
 * Pins the string helpers with inputs and their expected results: trimming, lower-casing, quoting
 * for display and clock times. ASCII and Unicode variants have separate expectations, since trim
 * keeps a no-break space that trim_unicode removes. The tests share no state and can run in any
 * order.
 */
#include "core/strings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

TEST(Strings, TrimsAsciiBlanks) {
  struct Case {
    std::string text, trimmed, trimmed_end;
  };
  const Case cases[] = {
      {"", "", ""},
      {" \t\n\r\f\v", "", ""},
      {"\f\va b\v\f", "a b", "\f\va b"},
      {" x ", "x", " x"},
      {"\u00a0x\u00a0", "\u00a0x\u00a0", "\u00a0x\u00a0"},  // not ASCII white space
  };
  for (const auto& c : cases) {
    EXPECT_EQ(strings::trim(c.text), c.trimmed) << strings::quoted(c.text);
    EXPECT_EQ(strings::trim_end(c.text), c.trimmed_end) << strings::quoted(c.text);
    // Blank means that nothing is left after trimming, so the empty text counts as blank too.
    EXPECT_EQ(strings::is_blank(c.text), c.trimmed.empty()) << strings::quoted(c.text);
  }
}

TEST(Strings, TrimsUnicodeWhiteSpace) {
  EXPECT_EQ(strings::trim_unicode("\u00a0\t a b \u2003\n"), "a b");
  EXPECT_EQ(strings::trim_unicode("   "), "");
  EXPECT_EQ(strings::trim_unicode("\u200bx"), "\u200bx");  // a format character, not white space
}

TEST(Strings, Lower) {
  // İ becomes i plus a combining dot here, whereas library::fold drops the mark.
  EXPECT_EQ(strings::lower("ÉLODIE İ ΣΑΣ"), "élodie i̇ σας");
  EXPECT_EQ(strings::ascii_lower("ÉLODIE Mp3"), "Élodie mp3");
}

TEST(Strings, Quoted) {
  EXPECT_EQ(strings::quoted("a\"b\\c\n\r\t"), R"("a\"b\\c\n\r\t")");
  // The length is given because a string built from the bare literal would end at the zero byte.
  EXPECT_EQ(strings::quoted(std::string("x\0y", 3)), R"("x\0y")");
  EXPECT_EQ(strings::quoted("\x1b\u200b\u00e9 "), "\"\\u{1b}\\u{200b}\u00e9 \"");
  EXPECT_EQ(strings::quoted("é\x01"), "\"é\\u{1}\"");
  // Unicode controls and separators are shown by number.
  EXPECT_EQ(strings::quoted("\u0085\u2028\u00a0"), "\"\\u{85}\\u{2028}\\u{a0}\"");
}

TEST(Strings, ClockTextHoldsEveryTime) {
  // Fractions are cut, not rounded: 59.9 shows 0:59. The held value of 9.2e18 s is
  // 2555555555555555 full hours with 2000 s left, which is 33:20.
  const std::pair<double, const char*> times[] = {
      {0, "0:00"},       {59.9, "0:59"},          {3600, "1:00:00"},
      {-4, "0:00"},      {NAN, "0:00"},           {-INFINITY, "0:00"},
      // Past a long long's range: held at 9.2e18 s, never a wrapped or negative clock.
      {1e300, "2555555555555555:33:20"}, {INFINITY, "2555555555555555:33:20"},
  };
  for (auto [t, text] : times) EXPECT_EQ(strings::clock_text(t), text) << t;
}
