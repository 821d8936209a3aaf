// The strip's records as the note view builds them for the speaker strip:
// lane order, colour slots and the bar columns the lanes draw unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "record/levels.h"

namespace {

Speaker speaker(std::string label, bool own = false) {
  Speaker s;
  s.label = label;
  s.display = "name " + label;
  s.is_owner = own;
  return s;
}

library::Turn turn(double start, double end, std::string who) {
  library::Turn t;
  t.start = start;
  t.end = end;
  t.speaker = std::move(who);
  return t;
}

std::vector<int> slots_of(const levels::Shown& r) {
  // One turn per lane, in lane order, gives each lane's slot on its bar.
  auto s = levels::strip(r, std::nullopt, 100, 100);
  std::vector<int> out;
  for (const auto& b : s.bars) out.push_back(b.lane);
  return out;
}

}  // namespace

TEST(StripRecords, LanesOwnFirstThenLabelsAsTextWithCappedSlots) {
  struct Case {
    std::vector<Speaker> speakers;
    std::vector<std::string> names;
    std::vector<int> slots;
  } cases[] = {
      {{speaker("S2"), speaker("S10")}, {"name S10", "name S2"}, {0, 1}},
      {{speaker("S2"), speaker("S1", true), speaker("S0")}, {"you", "name S0", "name S2"}, {-1, 0, 1}},
      {{speaker("A"), speaker("B"), speaker("C"), speaker("D"), speaker("E"), speaker("F"), speaker("G")},
       {"name A", "name B", "name C", "name D", "name E", "name F", "name G"},
       {0, 1, 2, 3, 4, 4, 4}},
      {{speaker("B"), speaker("C"), speaker("D"), speaker("E"), speaker("F"), speaker("G"), speaker("A", true)},
       {"you", "name B", "name C", "name D", "name E", "name F", "name G"},
       {-1, 0, 1, 2, 3, 4, 4}},
  };
  for (const Case& c : cases) {
    levels::Shown r;
    r.speakers = c.speakers;
    std::vector<library::Turn> turns;
    auto s0 = levels::strip(r, std::nullopt, 100, 100);
    // A turn for each lane in lane order, so the bars follow the lanes.
    for (std::size_t i = 0; i < s0.lanes.size(); ++i) {
      std::string label;
      for (const auto& sp : c.speakers)
        if ((sp.is_owner && s0.lanes[i].name == "you") || "name " + sp.label.str() == s0.lanes[i].name) label = sp.label;
      turns.push_back(turn(double(i * 10), double(i * 10 + 5), label));
    }
    r.turns = turns;
    auto s = levels::strip(r, std::nullopt, 100, 100);
    std::vector<std::string> names;
    for (const auto& l : s.lanes) names.push_back(l.name);
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(slots_of(r), c.slots);
    // Without levels each bar sits in its lane's band of 9.
    for (std::size_t i = 0; i < s.bars.size(); ++i) {
      EXPECT_EQ(s.bars[i].y, float(i * 9 + 1.5)) << i;
      EXPECT_EQ(s.bars[i].level, 6);
    }
  }
}

TEST(StripRecords, ColumnsOfThreeWithABarWhereSomeoneSpoke) {
  levels::Shown r;
  r.speakers = {speaker("S1"), speaker("S2")};
  r.turns = std::vector<library::Turn>{turn(10, 40, "S1"), turn(50, 90, "S2")};
  std::vector<float> loud(1000, 0.5f);
  // 100 s over 300 px: column x covers a third of a second per pixel.
  auto s = levels::strip(r, loud, 100, 300);
  EXPECT_EQ(s.thickness, 12);
  ASSERT_FALSE(s.bars.empty());
  EXPECT_LE(s.bars.size(), 100u);
  for (const auto& b : s.bars) {
    EXPECT_EQ(int(b.x) % 3, 0);
    EXPECT_LE(b.x, 297);
    EXPECT_EQ(b.width, 2);
    EXPECT_EQ(b.level, 6);  // 12 × 0.5
    // Centred in its lane's band of 12.
    EXPECT_EQ(b.y, float(b.lane * 15 + 1.5 + (12 - b.level) / 2));
    double middle = 100 * (b.x + 1.5) / 300;
    bool spoken = (middle >= 10 && middle <= 41) || (middle >= 50 && middle <= 91);
    EXPECT_TRUE(spoken) << b.x;
  }
  // Before the first turn and more than 1 s past a turn's end: no bar.
  for (const auto& b : s.bars) {
    EXPECT_GE(b.x, 30 - 1.5);
    EXPECT_FALSE(b.x > 121.5 && b.x < 148.5) << b.x;
  }
  // No length or no track: lanes still listed, no bars.
  for (auto [length, width] : {std::pair{0.0, 300.0}, {100.0, 0.0}, {-5.0, 300.0}, {100.0, -1.0}}) {
    auto none = levels::strip(r, loud, length, width);
    EXPECT_TRUE(none.bars.empty()) << length << " " << width;
    EXPECT_EQ(none.lanes.size(), 2u);
  }
}
