/*
 * Checks how text is measured, broken into lines, stacked and split at bold marks. Most wrap
 * limits come from width_of, which measures through the same text::advances the first tests check
 * against font units, so limits follow the font rather than fixed pixel numbers. The stack tests
 * then add up the line heights that the Stack test pins down.
 */
#include "app/text/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/text/fonts.h"

namespace {

text::Span span(std::string s, float size = 14, std::uint16_t weight = 400) {
  text::Span sp;
  sp.text = std::move(s);
  sp.size = size;
  sp.weight = weight;
  return sp;
}

std::string line_text(const text::Line& line) {
  std::string out;
  for (const auto& p : line) out += p.text;
  return out;
}

std::vector<std::string> texts(const std::vector<text::Line>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) out.push_back(line_text(l));
  return out;
}

// Adds up the cluster advances of s. The arguments (no letter spacing, weight 400, face 0, not
// tabular) match what span() gives by default, so the result can serve as an exact wrap limit for
// such a span.
float width_of(const std::string& s, float size = 14) {
  auto adv = text::advances(size, 0, 400, 0, false, s);
  float w = 0;
  for (auto& [off, a] : *adv) w += a;
  return w;
}

}  // namespace

TEST(Fonts, EveryFileIsEmbedded) {
  const auto& files = text::font_files();
  ASSERT_EQ(files.size(), 12u);
  for (const auto& f : files) {
    EXPECT_GT(f.bytes.size(), 10000u) << f.name;
    // TrueType files start with version 1.0.
    EXPECT_EQ(f.bytes.substr(0, 4), std::string_view("\0\1\0\0", 4)) << f.name;
  }
}

TEST(Advances, FollowTheFontUnitsAtEverySize) {
  // Inter: 2048 units per em; "0" is 1292 units wide, its tabular form 1328;
  // Familjen Grotesk bold: 1200 units per em, "0" 680 units.
  struct Case {
    float size;
    std::uint8_t face;
    std::uint16_t weight;
    bool tabular;
    float units, upem;
  } cases[] = {
      {14, 0, 400, false, 1292, 2048}, {28, 0, 400, false, 1292, 2048},
      {14, 0, 400, true, 1328, 2048},  {28, 0, 400, true, 1328, 2048},
      {17, 1, 700, false, 680, 1200},  {34, 1, 700, false, 680, 1200},
  };
  for (const auto& c : cases) {
    auto adv = text::advances(c.size, 0, c.weight, c.face, c.tabular, "0");
    ASSERT_EQ(adv->size(), 1u);
    // An advance is size × units / units per em: "0" at size 14 is 14 × 1292 / 2048, about 8.83,
    // and its tabular form 14 × 1328 / 2048, about 9.08.
    EXPECT_FLOAT_EQ((*adv)[0].second, c.size * c.units / c.upem) << c.size << " " << int(c.face);
  }
  // Twice the size measures exactly twice as wide.
  EXPECT_FLOAT_EQ(width_of("Hello, world", 28), 2 * width_of("Hello, world", 14));
}

TEST(Advances, TabularDigitsAllTakeOneWidth) {
  auto adv = text::advances(13, 0, 500, 0, true, "0123456789");
  ASSERT_EQ(adv->size(), 10u);
  for (auto& [off, a] : *adv) EXPECT_FLOAT_EQ(a, (*adv)[0].second);
  auto prop = text::advances(13, 0, 500, 0, false, "0123456789");
  // Without the flag "1" and "0" differ in this font, which shows that the equal widths above come
  // from the flag.
  EXPECT_NE((*prop)[1].second, (*prop)[0].second);
}

TEST(Advances, AreCachedPerRequest) {
  auto a = text::advances(14, 0, 400, 0, false, "cached text");
  auto b = text::advances(14, 0, 400, 0, false, "cached text");
  // Equal pointers mean the second call got the very same result, not an equal copy. Both are
  // still held here, so a reused address cannot explain it.
  EXPECT_EQ(a.get(), b.get());
  auto c = text::advances(14, 0.5f, 400, 0, false, "cached text");
  EXPECT_NE(a.get(), c.get());
  // Letter spacing is added after every cluster.
  for (std::size_t i = 0; i < a->size(); ++i) EXPECT_FLOAT_EQ((*c)[i].second, (*a)[i].second + 0.5f);
}

// Fills the cache past its limit while one earlier result is still held. The number at the end
// makes each text new, and 400 texts of over 8 KiB, with one advance per byte, come to more than
// 3.2 million advances. The peak has to lie between 4 and 8 MiB, and the held result must not
// change when its entry is dropped.
TEST(Advances, WhatIsKeptStaysBoundedAndWhatWasHandedOutStaysWhole) {
  auto held = text::advances(14, 0, 400, 0, false, "held text");
  const auto before = *held;
  std::size_t most = 0;
  for (int i = 0; i < 400; ++i) {
    std::string t(8 * 1024, 'a');
    t += std::to_string(i);
    auto adv = text::advances(14, 0, 400, 0, false, t);
    ASSERT_EQ(adv->size(), t.size());
    most = std::max(most, text::kept_bytes());
  }
  EXPECT_LE(most, 8u * 1024 * 1024);
  EXPECT_GT(most, 4u * 1024 * 1024);  // kept until the bound, not dropped at once
  EXPECT_EQ(*held, before);
  // Whether this is still kept or measured again, it has to equal the first answer.
  EXPECT_EQ(*text::advances(14, 0, 400, 0, false, "held text"), before);
}

TEST(Advances, ClustersAreByteOffsetsInTextOrder) {
  auto adv = text::advances(14, 0, 400, 0, false, "é·a");  // 2 + 2 + 1 bytes
  ASSERT_EQ(adv->size(), 3u);
  EXPECT_EQ((*adv)[0].first, 0u);
  EXPECT_EQ((*adv)[1].first, 2u);
  EXPECT_EQ((*adv)[2].first, 4u);
  // Right-to-left text is drawn from its far end, so offsets taken in drawing order would fall;
  // they must rise here as well.
  auto rtl = text::advances(14, 0, 400, 0, false, "שלום");
  for (std::size_t i = 1; i < rtl->size(); ++i) EXPECT_LT((*rtl)[i - 1].first, (*rtl)[i].first);
}

TEST(Stack, LineHeightsFromInterMetrics) {
  // The stack tests below rely on these pairs: size 14 gives 17, 13 gives 16 and 12 gives 15.
  std::pair<float, float> cases[] = {{11, 14}, {12, 15}, {13, 16}, {14, 17}, {15, 19}, {17, 20}};
  for (auto [size, h] : cases) EXPECT_EQ(text::line_height(size), h) << size;
}

// A line without pieces has no size of its own, so its height comes from the default size passed
// to stack: 14 gives 17. No spans at all also wrap to one line, and stacking no lines still gives
// one line's height, 15 for size 12.
TEST(Wrap, EmptyTextIsOneEmptyLineOfTheDefaultHeight) {
  auto lines = text::wrap({span("")}, 100);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].empty());
  auto st = text::stack(lines, 14, 4);
  EXPECT_EQ(st.height, 17);
  EXPECT_EQ(text::wrap({}, 100).size(), 1u);
  EXPECT_EQ(text::stack({}, 12, 3).height, 15);
}

TEST(Wrap, StackPlacesLinesWithGaps) {
  text::Line big{text::Piece{}}, small{text::Piece{}};
  big[0].size = 14;
  small[0].size = 12;
  // Each top is the previous top plus that line's height and the gap of 4: 0, then 0 + 17 + 4 =
  // 21, then 21 + 15 + 4 = 40. The empty third line takes the default size 13, so 16 ends the sum
  // at 56, with no gap after the last line.
  auto st = text::stack({big, small, {}}, 13, 4);
  ASSERT_EQ(st.lines.size(), 3u);
  EXPECT_EQ(st.lines[0], std::make_pair(0.f, 14.f));
  EXPECT_EQ(st.lines[1], std::make_pair(21.f, 12.f));
  EXPECT_EQ(st.lines[2], std::make_pair(40.f, 13.f));
  EXPECT_EQ(st.height, 17 + 4 + 15 + 4 + 16);
}

TEST(Wrap, GreedyFillAtWordBreaks) {
  std::string s = "one two three four five six";
  // The limit is exactly the first three words, so "four" must move down, and the space at the
  // break belongs to neither line.
  float w = width_of("one two three");
  auto lines = text::wrap({span(s)}, w);
  EXPECT_EQ(texts(lines), (std::vector<std::string>{"one two three", "four five six"}));
  // Pieces sit at x 0 and measure their text without trailing spaces.
  EXPECT_EQ(lines[0][0].x, 0);
  EXPECT_FLOAT_EQ(lines[0][0].width, w);
}

TEST(Wrap, OverlongWordStandsAloneUnsplit) {
  // The limit is narrower than the long word, which still keeps a line to itself instead of being
  // cut.
  auto lines = text::wrap({span("a incomprehensibilities b")}, width_of("incompre"));
  EXPECT_EQ(texts(lines), (std::vector<std::string>{"a", "incomprehensibilities", "b"}));
}

TEST(Wrap, TrailingSpacesNeitherCountNorShow) {
  float w = width_of("hello world");
  auto lines = text::wrap({span("hello world     ")}, w);
  EXPECT_EQ(texts(lines), (std::vector<std::string>{"hello world"}));
}

TEST(Wrap, ToleranceOfOneHundredth) {
  float w = width_of("hello world");
  // 0.009 too narrow is within the tolerance and still fits on one line; 0.02 is beyond it and
  // breaks.
  EXPECT_EQ(text::wrap({span("hello world")}, w - 0.009f).size(), 1u);
  EXPECT_EQ(text::wrap({span("hello world")}, w - 0.02f).size(), 2u);
}

TEST(Wrap, MandatoryBreaksAlwaysEndALine) {
  // At width 1000 nothing breaks for lack of room, so each break comes from a newline, and two in
  // a row leave an empty line between.
  auto lines = text::wrap({span("a\nb\n\nc")}, 1000);
  EXPECT_EQ(texts(lines), (std::vector<std::string>{"a", "b", "", "c"}));
}

TEST(Wrap, FrenchQuotesStayWithTheirWords) {
  std::string s = "Il a dit « on verra » puis il est parti « vite » enfin";
  // Trying widths from 30 to 399 in steps of 3 moves the breaks through the sentence, so the
  // quotes meet a line end at many places.
  for (float w = 30; w < 400; w += 3) {
    auto lines = text::wrap({span(s)}, w);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::string t = line_text(lines[i]);
      // "«" takes two bytes in UTF-8, hence the last two bytes are compared. The next check fails
      // if a line begins with "»".
      ASSERT_FALSE(t.size() >= 2 && t.substr(t.size() - 2) == "«") << w << ": " << t;
      ASSERT_NE(t.rfind("»", 0), 0u) << w << ": " << t;
    }
  }
}

TEST(Wrap, SpansKeepTheirStylesAcrossPieces) {
  std::vector<text::Span> spans{span("plain "), span("bold words", 14, 700), span(" tail")};
  auto lines = text::wrap(spans, 10000);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].size(), 3u);
  EXPECT_EQ(lines[0][1].text, "bold words");
  EXPECT_EQ(lines[0][1].weight, 700);
  // Each piece starts where the one before ends, so the space in "plain " has to be part of the
  // first width, or the bold words would touch it.
  EXPECT_FLOAT_EQ(lines[0][1].x, lines[0][0].width);
  EXPECT_FLOAT_EQ(lines[0][2].x, lines[0][1].x + lines[0][1].width);
}

TEST(Wrap, IconSpanThenText) {
  text::Span icon;
  icon.icon = text::Icon{"plus", 12, 15, 600};
  icon.size = 12;
  auto lines = text::wrap({icon, span("Add")}, 1000);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].size(), 2u);
  EXPECT_TRUE(lines[0][0].icon.has_value());
  EXPECT_TRUE(lines[0][0].text.empty());
  // The icon takes up 15, the third value given above, not its size 12, and the text starts right
  // after it.
  EXPECT_EQ(lines[0][0].width, 15);
  EXPECT_EQ(lines[0][1].x, 15);
  EXPECT_EQ(lines[0][1].text, "Add");
}

// A piece gets figures only when the flag is set and its whole text is digits and number signs:
// the letters in "12:30 pm" rule it out, while "×", "·", "%", brackets and spaces do not.
TEST(Pieces, FiguresOnlyForPureNumbersWithTheTabularFlag) {
  struct Case {
    std::string text;
    bool tabular, figures;
  } cases[] = {{"12:30", true, true}, {"12:30 pm", true, false}, {"12:30", false, false},
               {"3 × 1,5 · 20%", true, true}, {"(1/2) -4+", true, true}};
  for (const auto& c : cases) {
    auto sp = span(c.text);
    sp.tabular = c.tabular;
    auto lines = text::wrap({sp}, 10000);
    ASSERT_FALSE(lines[0].empty());
    EXPECT_EQ(lines[0][0].figures, c.figures) << c.text;
  }
}

TEST(Markdown, BoldMarks) {
  text::Style st;
  st.size = 13;
  auto a = text::markdown("**Word** and the rest", st, 1);
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0].text, "Word");
  EXPECT_EQ(a[0].weight, 700);
  EXPECT_EQ(a[0].size, 13);
  EXPECT_EQ(a[0].tone, 1);
  EXPECT_EQ(a[1].text, " and the rest");
  EXPECT_EQ(a[1].weight, 400);

  auto b = text::markdown("a **b** c **d**", st, 0);
  // The spans are "a ", "b", " c " and "d"; no empty fifth span follows the closing marks.
  ASSERT_EQ(b.size(), 4u);
  EXPECT_EQ(b[3].text, "d");

  // None of these pairs counts as bold: a space just inside a mark, a mark without a partner, or
  // nothing between the marks. The text comes back as one plain span with its asterisks.
  for (std::string s : {"x ** spaced** y", "x **spaced ** y", "lone ** mark", "****"}) {
    auto r = text::markdown(s, st, 0);
    ASSERT_EQ(r.size(), 1u) << s;
    EXPECT_EQ(r[0].text, s);
    EXPECT_EQ(r[0].weight, 400);
  }
  // Empty text still gives one span, so the result is not an empty list.
  auto e = text::markdown("", st, 0);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].text, "");
  // A refused pair after a good one stays in the plain rest.
  auto f = text::markdown("**ok** then ** no**", st, 0);
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[1].text, " then ** no**");
}
