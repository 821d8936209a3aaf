/*
 * Checks how the moments of old ticks are given to the actions of a new note. Carrying takes a map
 * from old action text to moment, the new actions and the lowest score that still counts as a
 * match. It first pairs a tick with the action that names its text as ticked, then compares the
 * words of the remaining texts. The result holds the carried moments by action id and the texts
 * that found no action.
 */
#include "app/model/carry.h"

#include <gtest/gtest.h>

namespace {

using reprocess::carry::carry;
using Ticks = std::map<std::string, std::string>;

Action action(std::string id, std::string text, std::optional<std::string> ticked = std::nullopt) {
  Action a;
  a.id = std::move(id);
  a.text = std::move(text);
  a.ticked = std::move(ticked);
  return a;
}

TEST(Carry, Words) {
  // Words are lower-cased, accents included, and split at spaces, punctuation and hyphens. "to",
  // "vu", "x2" and "42" have two characters and are left out, so they never add to a score.
  EXPECT_EQ(reprocess::carry::words("Send the SLIDES to Ana, ÉTÉ déjà-vu x2 42!"),
            (std::set<std::string>{"send", "the", "slides", "ana", "été", "déjà"}));
  EXPECT_TRUE(reprocess::carry::words("a b c 12").empty());
}

TEST(Carry, ExactTicksFirstThenTheMostSimilarText) {
  std::vector<Action> actions = {
      action("n1", "Book the meeting room"),
      action("n2", "Reworded completely", "Send the slides to Ana"),
      action("n3", "Book the meeting room now"),
  };
  // The score is the shared words divided by the distinct words of both texts: n3 adds "now", so 4
  // of 5 match. "Call Bo" has only "call" to compare, which no action contains.
  auto c = carry({{"Send the slides to Ana", "t1"}, {"Book the meeting room", "t2"}, {"Call Bo", "t3"}}, actions, 0.6);
  // n2 by its ticked text; "Book the meeting room" scores 1 with n1 and 0.8 with n3.
  EXPECT_EQ(c.carried, (Ticks{{"n2", "t1"}, {"n1", "t2"}}));
  EXPECT_EQ(c.lost, std::vector<std::string>{"Call Bo"});
}

TEST(Carry, EqualScoresGoToTheLastAction) {
  std::vector<Action> actions = {action("a", "ship the release"), action("b", "ship the release")};
  auto c = carry({{"ship the release", "t"}}, actions, 0.6);
  EXPECT_EQ(c.carried, (Ticks{{"b", "t"}}));
}

TEST(Carry, OneActionTakesOneTick) {
  std::vector<Action> actions = {action("a", "ship the release")};
  // "ship release" shares 2 of 3 words with the action and takes it. The other text would score 1,
  // but an action that is taken is no longer offered.
  auto c = carry({{"ship the release", "t1"}, {"ship release", "t2"}}, actions, 0.6);
  // Remaining entries go in key order: "ship release" (score 2/3) first.
  EXPECT_EQ(c.carried, (Ticks{{"a", "t2"}}));
  EXPECT_EQ(c.lost, std::vector<std::string>{"ship the release"});
}

TEST(Carry, TextsWithoutWordsMatchOnlyWhenEqual) {
  // Neither text has a word long enough to score, so plain equality decides, and it respects case:
  // "OK" goes to a, not to the later b.
  std::vector<Action> actions = {action("a", "OK"), action("b", "ok")};
  auto c = carry({{"OK", "t"}, {"Go", "u"}}, actions, 0.6);
  EXPECT_EQ(c.carried, (Ticks{{"a", "t"}}));
  EXPECT_EQ(c.lost, std::vector<std::string>{"Go"});
}

TEST(Carry, BelowTheThresholdOrWithoutActionsIsLost) {
  auto c = carry({{"send the slides", "t"}}, std::vector<Action>{action("a", "send the invoice")}, 0.6);
  EXPECT_TRUE(c.carried.empty());  // 2 of 4 words: 0.5
  EXPECT_EQ(c.lost, std::vector<std::string>{"send the slides"});
  // The lost texts come out in the map's key order, not in the order written here.
  c = carry({{"b", "1"}, {"a", "2"}}, std::vector<Action>{}, 0.6);
  EXPECT_EQ(c.lost, (std::vector<std::string>{"a", "b"}));
}

}  // namespace
