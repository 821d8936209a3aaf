/*
 * Checks search folding, word splitting and UTF-8 helpers against fixed examples, and folding also
 * against a slow reference built on ICU. The fold tests go from hand-written pairs through broken
 * bytes and long text to random mixtures, where library::fold and library::fold_into must both
 * equal reference_fold. The later tests fix what counts as a word character and where words begin
 * and end. They also pin how character counts relate to byte offsets.
 */
#include "core/unicode.h"

#include <string>
#include <vector>

#include <random>

#include <gtest/gtest.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace {

struct FoldCase {
  std::string in, out;
};

TEST(Fold, AccentsCaseAndCompatibilityForms) {
  const std::vector<FoldCase> cases = {
      {"Café", "cafe"},
      {"CAFE", "cafe"},
      {"Zoé Budget", "zoe budget"},
      {"\xef\xac\x81n", "fin"},              // ligature fi
      {"\xef\xbc\xa1\xef\xbc\xa2", "ab"},    // full-width AB
      {"x\xc2\xb2", "x2"},                   // superscript two
      {"Ångström", "angstrom"},
      {"ÉLÈVE à l'œuvre", "eleve a l'œuvre"},
      {"Straße", "straße"},                  // full lower case keeps ß
      {"İstanbul", "istanbul"},              // dotted capital I loses its dot
      {"ΟΔΥΣΣΕΥΣ", "οδυσσευς"},              // final sigma by context
      {"ΣΑΣ ΣΑΣ", "σας σας"},
      {"abc ΣΑΣ def", "abc σας def"},
      {"naïve 𝐀", "naive a"},               // mathematical bold A
      {"", ""},
      {"plain ascii 123 []", "plain ascii 123 []"},
  };
  for (const auto& c : cases) EXPECT_EQ(library::fold(c.in), c.out) << c.in;
}

TEST(Fold, InvalidBytesBecomeReplacement) {
  // The literals are split because B and b are hex digits and would be read as part of the escape
  // before them. The B after the bad byte must still be folded.
  EXPECT_EQ(library::fold(std::string("a\xff" "B")), "a\xef\xbf\xbd" "b");
  // A lead byte with nothing after it gives one replacement character.
  EXPECT_EQ(library::fold(std::string("\xc3")), "\xef\xbf\xbd");
}

TEST(Fold, LongMixedTextMatchesPieceWise) {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "Réunion BUDGET ﬁnale, été; ";
  std::string expect;
  // Repeating the folded piece is a valid expectation because each piece ends in a space, so no
  // mark or sigma context crosses a seam.
  for (int i = 0; i < 2000; ++i) expect += "reunion budget finale, ete; ";
  EXPECT_EQ(library::fold(text), expect);
}

// Folding done the slow way, the whole text through ICU at once.
std::string reference_fold(const std::string& text) {
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString src = icu::UnicodeString::fromUTF8(text), nfkd, kept;
  // Decomposition has to come first: é becomes e plus U+0301, a mark the loop below can drop, and
  // the ligature becomes plain f and i.
  icu::Normalizer2::getNFKDInstance(status)->normalize(src, nfkd, status);
  for (int32_t i = 0; i < nfkd.length();) {
    UChar32 c = nfkd.char32At(i);
    // Steps two units over a character stored as a surrogate pair, so its second half is not read
    // as a character of its own.
    i += U16_LENGTH(c);
    if (!(U_GET_GC_MASK(c) & U_GC_M_MASK)) kept.append(c);
  }
  // Lower-casing runs last and over the whole string, because a capital sigma depends on its
  // neighbours: ΑΣ at the end of a word gives ας, before another letter ασ. The root locale keeps
  // the result independent of the machine's language settings.
  kept.toLower(icu::Locale::getRoot());
  std::string out;
  kept.toUTF8String(out);
  return out;
}

TEST(Fold, AgreesWithWholeTextFoldingOnRandomText) {
  const std::vector<std::string> pieces = {"a", "Z", "q", " ", "\n", "[00:12]", "É", "é", "ß", "Ω", "ﬁ", "Ⅻ", "𝐀",
                                           "İ", "ǅ", "\u0301", "\u00a0", "Ｗ", "한", "ΑΣ", "ς", "…", "_", "Ǆ"};
  // The fixed seed repeats the same texts on each run of a build, so a failure can be reproduced.
  std::mt19937 rng(7);
  for (int round = 0; round < 400; ++round) {
    std::string text;
    int n = static_cast<int>(rng() % 120);
    for (int k = 0; k < n; ++k) {
      // Mostly long ASCII stretches, with other pieces mixed in.
      if (rng() % 3)
        text += std::string(rng() % 40, static_cast<char>("AbCdXyZ09 "[rng() % 10]));
      else
        text += pieces[rng() % pieces.size()];
    }
    ASSERT_EQ(library::fold(text), reference_fold(text)) << text;
    // fold_into has to add to what the string already holds, not replace it.
    std::string appended = "prefix";
    library::fold_into(text, appended);
    ASSERT_EQ(appended, "prefix" + reference_fold(text));
  }
}

TEST(Words, WordCharactersAndBoundaries) {
  EXPECT_TRUE(unicode::is_word(U'a'));
  EXPECT_TRUE(unicode::is_word(U'_'));
  EXPECT_TRUE(unicode::is_word(U'7'));
  EXPECT_TRUE(unicode::is_word(U'é'));
  EXPECT_TRUE(unicode::is_word(0x0301));  // combining acute
  EXPECT_TRUE(unicode::is_word(0x200D));  // zero width joiner
  EXPECT_TRUE(unicode::is_word(0x0663));  // Arabic-Indic three
  EXPECT_TRUE(unicode::is_word(0x4E2D));  // CJK ideograph
  EXPECT_FALSE(unicode::is_word(U'-'));
  EXPECT_FALSE(unicode::is_word(U' '));
  EXPECT_FALSE(unicode::is_word(0x00B2));  // superscript two is not a decimal digit
  EXPECT_FALSE(unicode::is_word(0x2026));

  // Runs of separators such as the comma and space, and the blank at the end, must not produce
  // empty words.
  auto w = unicode::words("port-wine, l'été [00:12] ");
  std::vector<std::string> got(w.begin(), w.end());
  EXPECT_EQ(got, (std::vector<std::string>{"port", "wine", "l", "été", "00", "12"}));

  // Offsets are bytes: a is 0, the space 1, the first é 2 and 3, t 4, the last é 5 and 6, so the
  // size is 7.
  std::string s = "a été";
  EXPECT_TRUE(unicode::at_boundary(s, 0));
  EXPECT_FALSE(unicode::at_boundary(s, 3));  // inside été, after the é
  EXPECT_TRUE(unicode::at_boundary(s, 2));
  EXPECT_TRUE(unicode::at_boundary(s, s.size()));
  // An empty text has no word to border on, so even offset 0 is no boundary.
  EXPECT_FALSE(unicode::at_boundary("", 0));
}

TEST(Utf8, ValidationCountsAndOffsets) {
  EXPECT_TRUE(unicode::valid_utf8("plain"));
  EXPECT_TRUE(unicode::valid_utf8("é\xef\xbf\xbd 𝐀"));
  EXPECT_FALSE(unicode::valid_utf8(std::string("abc\xc0\xafxyz")));  // overlong
  EXPECT_FALSE(unicode::valid_utf8(std::string("\xed\xa0\x80")));     // surrogate
  EXPECT_FALSE(unicode::valid_utf8(std::string("12345678\xe2\x82")));  // cut short
  // The two bytes of the cut-off sequence become one replacement character together, and the z
  // after them is kept.
  EXPECT_EQ(unicode::to_valid_utf8(std::string("a\xe2\x82z")), "a\xef\xbf\xbdz");
  EXPECT_EQ(unicode::length("été 𝐀"), 5u);
  // Turns a character index into a byte offset: one é is 2 bytes. An index past the end, here 9,
  // gives the size, 5.
  EXPECT_EQ(unicode::offset_of("été", 1), 2u);
  EXPECT_EQ(unicode::offset_of("été", 9), 5u);
  std::string t = "aé";
  // previous reads backwards from i and moves it to the start of the character it returns: from 3
  // over the two bytes of é to 1.
  std::size_t i = t.size();
  EXPECT_EQ(unicode::previous(t, i), U'é');
  EXPECT_EQ(i, 1u);
}

}  // namespace
