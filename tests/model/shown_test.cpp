#include "app/model/shown.h"

#include <gtest/gtest.h>

#include <string>

#include "core/unicode.h"

TEST(Shown, CutsOnlyTextsPastTheBoundAtACharacter) {
  struct Case {
    std::string text;
    std::size_t chars;
    std::string shown;
  } cases[] = {
      {"", 3, ""},
      {"abc", 3, "abc"},
      {"abcd", 3, "abc\u2026"},
      {"ab cd", 3, "ab\u2026"},          // no space before the mark
      {"ab\n\ncd", 4, "ab\u2026"},
      {"\u00e9t\u00e9 \u00e9t\u00e9", 3, "\u00e9t\u00e9\u2026"},  // characters, not bytes
      {"\u00e9t\u00e9", 3, "\u00e9t\u00e9"},                      // longer in bytes only
      {"\U0001F600\U0001F600", 1, "\U0001F600\u2026"},
      // At the field's bound: one character over is cut after exactly the bound.
      {std::string(shown::kFieldChars, 'x'), shown::kFieldChars, std::string(shown::kFieldChars, 'x')},
      {std::string(shown::kFieldChars + 1, 'x'), shown::kFieldChars, std::string(shown::kFieldChars, 'x') + "\u2026"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shown::cut(c.text, c.chars), c.shown) << c.text.substr(0, 20);
    EXPECT_EQ(shown::cut(std::string(c.text), c.chars), c.shown) << "moved: " << c.text.substr(0, 20);
  }

  std::string long_text(3 * shown::kFieldChars, 'x');
  std::string cut = shown::cut(long_text);
  EXPECT_EQ(unicode::length(cut), shown::kFieldChars + 1);
  EXPECT_TRUE(cut.ends_with("\u2026"));
  // The field's bound is 10,000 characters.
  EXPECT_EQ(shown::cut(std::string(10'001, 'x')), std::string(10'000, 'x') + "\u2026");
}
