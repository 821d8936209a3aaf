// The key a doubt is ticked by, and which doubts count as checked.
#include <gtest/gtest.h>

#include "app/model/doubts.h"
#include "core/note.h"

namespace {

// Builds a doubt from the two fields the key depends on: its text and the times it points at, in
// seconds or parts of them.
Point doubt(std::string text, std::vector<double> at) {
  Point p;
  p.text = std::move(text);
  p.at = std::move(at);
  return p;
}

}  // namespace

TEST(DoubtKey, TimesOrText) {
  struct Case {
    const char* text;
    std::vector<double> at;
    const char* key;
  };
  // The key is the text when there are no times, so an empty text gives an empty key. One time is
  // enough to switch to the "at" form, even 0. Numbers are written without trailing zeros: 12.0
  // becomes "at 12", 75.25 stays as it is.
  const Case cases[] = {
      {"Was it «Nadia»?", {}, "Was it «Nadia»?"},
      {"", {}, ""},
      {"Tom or Tim?", {12}, "at 12"},
      {"Tom or Tim?", {12.5}, "at 12.5"},
      {"Two places", {3, 75.25}, "at 3,75.25"},
      {"Zero", {0}, "at 0"},
      {"Long", {3725.125, 0.5, 10}, "at 3725.125,0.5,10"},
  };
  for (const auto& c : cases) EXPECT_EQ(doubts::key(doubt(c.text, c.at)), c.key) << c.text;
}

TEST(DoubtKey, CheckedByKeyOrByText) {
  Point timed = doubt("Tom or Tim?", {12});
  Point plain = doubt("Which bank?", {});
  struct Case {
    std::optional<std::vector<std::string>> checked;
    bool timed, plain;
  };
  // A tick counts when it equals the key or the text as a whole string. "at 12.0" is the same
  // moment as "at 12" but another string, and "at 1" is only its beginning, so neither ticks the
  // timed doubt.
  const Case cases[] = {
      {std::nullopt, false, false},
      {std::vector<std::string>{}, false, false},
      {std::vector<std::string>{"at 12"}, true, false},
      {std::vector<std::string>{"Tom or Tim?"}, true, false},  // an older file ticked by text
      {std::vector<std::string>{"Which bank?"}, false, true},
      {std::vector<std::string>{"at 12.0", "at 1"}, false, false},
      {std::vector<std::string>{"at 12", "Which bank?"}, true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(doubts::checked(timed, c.checked), c.timed);
    EXPECT_EQ(doubts::checked(plain, c.checked), c.plain);
  }
}

TEST(DoubtKey, FindTakesTheFirstWithTheKey) {
  // Three of the four have the key "at 5": two by their time, the last because it has no time and
  // its text reads that way. The earliest in the list wins.
  std::vector<Point> list = {doubt("a", {5}), doubt("b", {}), doubt("c", {5}), doubt("at 5", {})};
  EXPECT_EQ(doubts::find(list, "at 5"), &list[0]);
  EXPECT_EQ(doubts::find(list, "b"), &list[1]);
  EXPECT_EQ(doubts::find(list, "a"), nullptr);  // a timed doubt is not found by its text
  EXPECT_EQ(doubts::find(list, "at 6"), nullptr);
  EXPECT_EQ(doubts::find({}, ""), nullptr);
}
