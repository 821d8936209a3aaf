// What each speaker's line of the sheet says, from the speakers' records
// through the sheet's row: status, level, the tick and "Hear them".
#include <gtest/gtest.h>

#include "app/presenters/speakers.h"
#include "app/speakers.h"

namespace {

// Holds the parts of a speaker's record that a case varies. The table fills the fields by
// position, so their order matters. `sure` has three states: absent is not the same as false, as
// the two owner cases with source "voice" show, where only the absent one is ticked.
struct Who {
  bool owner = false;
  const char* name = nullptr;
  std::optional<bool> sure;
  const char* source = nullptr;
  const char* confidence = nullptr;
  bool confirmed = false;
};

// A null string in `w` leaves the Speaker's own default in place, so a nameless case never touches
// the name.
Speaker speaker(const char* label, const Who& w) {
  Speaker s;
  s.label = label;
  if (w.name) s.name = w.name;
  s.sure = w.sure;
  if (w.source) s.source = w.source;
  if (w.confidence) s.confidence = w.confidence;
  s.confirmed = w.confirmed;
  s.is_owner = w.owner;
  return s;
}

}  // namespace

// Status and tick are expected separately because neither follows from the other: a nameless
// speaker with source "voice" and no `sure` reads "unknown" at level 2, yet is ticked.
TEST(SpeakerLines, StatusLevelAndTickFromTheSpeakersRecord) {
  struct Case {
    const char* what;
    Who who;
    const char* status;
    int tone;
    bool ticked;
  } cases[] = {
      // what, {owner, name, sure, source, confidence, confirmed}, status, level, ticked
      {"owner", {true, "Me", {}, nullptr, nullptr, false}, "you", 0, false},
      {"owner by voice", {true, nullptr, {}, "voice", nullptr, false}, "you, by voice", 0, true},
      {"owner, sure false", {true, nullptr, false, "voice", nullptr, false}, "you, by voice", 0, false},
      {"named by voice", {false, "Ann", {}, "voice", nullptr, false}, "sure", 1, true},
      {"named, sure", {false, "Ann", true, nullptr, nullptr, false}, "sure", 1, true},
      {"named, sure false over high confidence", {false, "Ann", false, nullptr, "high", false}, "unsure", 2, false},
      {"named, sure absent, low", {false, "Ann", {}, nullptr, "low", false}, "unsure", 2, false},
      {"named, confirmed", {false, "Ann", {}, nullptr, nullptr, true}, "confirmed", 1, true},
      {"nameless, sure", {false, nullptr, true, nullptr, nullptr, false}, "sure", 1, true},
      {"nameless, sure false", {false, nullptr, false, nullptr, nullptr, false}, "unknown", 2, false},
      {"nameless, sure absent", {false, nullptr, {}, nullptr, nullptr, false}, "unknown", 2, false},
      {"nameless by voice, sure absent", {false, nullptr, {}, "voice", nullptr, false}, "unknown", 2, true},
  };
  // The single turn belongs to S1. S2 gets the same record without a turn, so its row must come
  // out as one that can't be heard.
  std::vector<library::Turn> turns = {{0, "S1", 0, 30, "a"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto rows = speakers::rows({speaker("S1", c.who), speaker("S2", c.who)}, &turns);
    ASSERT_EQ(rows.size(), 2u);
    SpeakerRow line = SpeakersPresenter::row(rows[0]);
    EXPECT_EQ(line.label, "S1");
    EXPECT_EQ(line.status.toStdString(), c.status);
    EXPECT_EQ(line.tone, c.tone);
    EXPECT_EQ(line.confirmed, c.ticked);
    // A nameless speaker must give an empty name here, not its label.
    EXPECT_EQ(line.name.toStdString(), c.who.name ? c.who.name : "");
    // Only a speaker with a turn can be heard.
    EXPECT_TRUE(line.can_hear);
    EXPECT_FALSE(SpeakersPresenter::row(rows[1]).can_hear);
  }
}
