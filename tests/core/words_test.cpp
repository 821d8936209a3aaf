#include "core/words.h"

#include <gtest/gtest.h>

using words::literal;
using words::replace_matches;
using words::replace_words;

TEST(Words, ReplaceWholeWords) {
  struct Case {
    std::string text, find, replacement;
    std::string want;
    size_t count;
  };
  const std::vector<Case> cases = {
      {"Jon Jonas Jon_1 jon Jon.", "Jon", "John", "John Jonas Jon_1 jon John.", 2},
      {"aaa", "aa", "b", "aaa", 0},
      {"aa aaa aa", "aa", "b", "b aaa b", 2},
      {"C A+ A++ xA+ (A+)", "A+", "Ada", "C Ada Ada+ xA+ (Ada)", 3},
      {"okay are you okay are", "okay are", "OKR", "OKR you OKR", 2},
      {"Zoë Zoe Jon2 Jon-Paul Jon's Jon.", "Jon", "John", "Zoë Zoe Jon2 John-Paul John's John.", 3},
      {"Zoë Zoe", "Zo", "X", "Zoë Zoe", 0},
      {"Zoe\u0308 Zoe", "Zoe", "Zoey", "Zoe\u0308 Zoey", 1},
      {"½Jon Jon²", "Jon", "X", "½Jon Jon²", 0},
      {"Jon", "", "X", "Jon", 0},
      {"", "Jon", "X", "", 0},
      {"a.b a. .", ".", "!", "a.b a. !", 1},
      {"(x) [x] .*x .* x", ".*", "", "(x) [x] .*x  x", 1},
      {"\\d \\d+ 5", "\\d", "digit", "digit digit+ 5", 2},
      {"Müller Mueller", "Müller", "Müller", "Müller Mueller", 1},
  };
  for (const auto& c : cases) {
    auto [out, n] = replace_words(c.text, c.find, c.replacement, false);
    EXPECT_EQ(out, c.want) << c.text << " / " << c.find;
    EXPECT_EQ(n, c.count) << c.text << " / " << c.find;
  }
}

TEST(Words, OverlappingHitAfterRejectedOne) {
  struct Case {
    const char* text;
    const char* find;
    const char* want;
  };
  const Case cases[] = {
      // "xaba" rejects the hit at 1 ("aba" has x before it); the overlapping
      // one inside is still tried and also rejected, then "aba" at the end is
      // taken.
      {"xaba aba", "aba", "xaba Q"},
      {"abab ab", "ab", "abab Q"},
      // Here the overlapping hit is taken: "a a" at 1 has b before it, the
      // one at 3 starts inside it. Searching on past a rejected hit misses it.
      {"ba a a", "a a", "ba Q"},
      // The same when the rejected hit has a word character after it.
      {"ab ab ab a", "ab ab a", "ab Q"},
  };
  for (const auto& c : cases) {
    auto [out, n] = replace_words(c.text, c.find, "Q", false);
    EXPECT_EQ(out, c.want) << c.text;
    EXPECT_EQ(n, 1u) << c.text;
  }
}

TEST(Words, CountByReplacingWithItself) {
  std::string text = "Ann met Anna and Ann.";
  auto [out, n] = replace_words(text, "Ann", "Ann", false);
  EXPECT_EQ(out, text);
  EXPECT_EQ(n, 2u);
}

TEST(Words, CaseInsensitive) {
  auto [out, n] = replace_words("jon JON Jonas ǅon", "Jon", "John", true);
  EXPECT_EQ(out, "John John Jonas ǅon");
  EXPECT_EQ(n, 2u);
  auto [out2, n2] = replace_words("ÉLODIE élodie", "élodie", "Élodie", true);
  EXPECT_EQ(out2, "Élodie Élodie");
  EXPECT_EQ(n2, 2u);
}

TEST(Words, OnePatternManyTexts) {
  auto pattern = literal("Jon", false);
  EXPECT_EQ(replace_matches("Jon", pattern, "John").first, "John");
  EXPECT_EQ(replace_matches("a Jon b", pattern, "John").first, "a John b");
  EXPECT_EQ(replace_matches("Jonny", pattern, "John").second, 0u);
}
