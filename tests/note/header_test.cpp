/*
 * Checks what the header above a note shows: a title split for its last word, a row of facts, and
 * a chip for a speaker. Most tests alter a Recording from the fixture and pass it through of(),
 * which fills a new Header, so nothing carries over between calls. The facts test sets the
 * process's time zone before any time is formatted. The last test covers the parsed confirmation
 * field that the chips depend on.
 */
#include "app/note/header.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/note/fixture.h"

using namespace fixture;

namespace {

// One folder name has an icon of its own, so the facts show whether the lookup was used.
const note::FolderIcon icon = [](std::string_view name) { return name == "Clients" ? "briefcase" : "folder"; };

note::Header of(const Recording& r) {
  note::Header h;
  note::header(h, r, icon);
  return h;
}

}  // namespace

TEST(Header, TitleSplitForItsLastWord) {
  struct Case {
    const char* title;
    const char* head;
    const char* tail;
  };
  // Runs of spaces shrink to one and a trailing space is dropped: "Revue du budget " gives "Revue
  // du" and "budget". A title of blanks alone is left whole in the tail.
  const Case cases[] = {{"Point", "", "Point"},
                        {"   ", "", "   "},
                        {"Point  hebdo client", "Point hebdo", "client"},
                        {"Revue du budget ", "Revue du", "budget"}};
  for (const auto& c : cases) {
    Recording r = conversation();
    r.note->title = c.title;
    auto h = of(r);
    EXPECT_EQ(h.title_head, c.head) << c.title;
    EXPECT_EQ(h.title_tail, c.tail) << c.title;
  }
}

TEST(Header, FactsOfAConversationAndAMemo) {
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  Recording r = conversation();
  // Given in UTC; it reads 09:05 below only because the time zone was set to UTC just above.
  r.meta.recorded_at = "2026-03-02T09:05:00Z";
  r.state.edit().folder = "Clients";
  r.calendar = CalendarLink{};
  r.calendar->event_id = "e1";
  r.calendar->title = "Revue";
  using F = note::Fact;
  EXPECT_EQ(of(r).facts, (std::vector<F>{{"clock", "Mon 2 Mar \u00b7 09:05", "", 0, 0, 1},
                                         {"bubble.left.and.bubble.right", "Conversations", "kind", 1, 0, 1},
                                         {"briefcase.fill", "Clients", "folder", 1, 0, 1},
                                         {"calendar", "Revue", "calendar", 1, 0, 1}}));
  r.meta.status = "processing";
  // The title "Revue" stays, yet the fact turns into "No event": the event id decides whether
  // there is a link.
  r.calendar->event_id.reset();
  r.state.edit().folder.reset();
  auto h = of(r);
  EXPECT_TRUE(h.pending);
  // While the recording is pending its kind cannot be changed.
  EXPECT_EQ(h.facts[1].enabled, 0);
  EXPECT_EQ(h.facts[2], (F{"folder", "No folder", "folder", 1, 0, 1}));
  EXPECT_EQ(h.facts[3].text, "No event");

  Recording m = memo();
  m.meta.duration = 89;
  h = of(m);
  EXPECT_EQ(h.facts, (std::vector<F>{{"timer", "1 min", "", 0, 0, 1},
                                     {"mic", "Memos", "kind", 1, 0, 1},
                                     {"folder", "No folder", "folder", 1, 0, 1},
                                     {"", "Just you", "", 0, 1, 0}}));
  EXPECT_TRUE(h.people.empty());
  // Without a stored duration the end of the transcript's turn is used, 59.6 here. With no turns
  // either, the fact is left out and the kind moves to the front.
  m.meta.duration.reset();
  m.transcript->turns = {turn(0, "S1", 0, 59.6, "x")};
  EXPECT_EQ(of(m).facts[0].text, "60 s");
  m.transcript->turns.clear();
  EXPECT_EQ(of(m).facts[0].text, "Memos");

  // The unit is chosen before rounding, so 59.6 stays in seconds and reads "60 s". Minutes round
  // to the nearest, 89 / 60 = 1.48 to 1 and 90 / 60 = 1.5 to 2, and nothing shows less than one
  // second.
  const std::pair<double, const char*> durations[] = {{0.4, "1 s"}, {59.6, "60 s"}, {89, "1 min"}, {90, "2 min"}};
  for (auto [d, text] : durations) EXPECT_EQ(note::duration_text(d), text);
}

TEST(Header, SpeakerChips) {
  struct Case {
    const char* name;
    Speaker s;
    note::Person chip;
  };
  // Takes the speaker by value and returns the changed copy, which lets the table below build its
  // variants in place.
  auto with = [](Speaker s, auto change) {
    change(s);
    return s;
  };
  // The number is the chip's state: 0 for the user, 1 for settled, 2 for a question to answer.
  // High confidence or a voice match settles a named speaker whose confirmation is unset, but an
  // explicit false brings the question back, even for a speaker marked sure.
  const Case cases[] = {
      {"the user", speaker("S1", "Moi", true), {"Moi (you)", 0}},
      {"no name, unset", speaker("S2"), {"S2 \u00b7 name", 2}},
      {"no name, confirmed", with(speaker("S2"), [](Speaker& s) { s.confirmation = s.confirmed = true; }),
       {"S2", 1}},
      {"named, high confidence, unset", with(speaker("S3", "Bob"), [](Speaker& s) { s.confidence = "high"; }),
       {"Bob", 1}},
      {"named, high confidence, confirmed no",
       with(speaker("S3", "Bob"), [](Speaker& s) { s.confidence = "high"; s.confirmation = false; }),
       {"Bob \u00b7 confirm", 2}},
      {"named, unset", speaker("S3", "Bob"), {"Bob \u00b7 confirm", 2}},
      {"named by voice, unset", with(speaker("S3", "Bob"), [](Speaker& s) { s.source = "voice"; }), {"Bob", 1}},
      {"sure, confirmed no",
       with(speaker("S3", "Bob"), [](Speaker& s) { s.sure = true; s.confirmation = false; }),
       {"Bob \u00b7 confirm", 2}},
  };
  for (const auto& c : cases) {
    Recording r = conversation({c.s});
    EXPECT_EQ(of(r).people, std::vector<note::Person>{c.chip}) << c.name;
  }
}

// confirmation keeps three states, because the chips treat "not asked" and "no" differently.
// confirmed is a plain yes or no in which an absent value reads as false.
TEST(Header, ConfirmationReadAsGiven) {
  auto t = library::Transcript::parse(R"({"speakers": [
      {"label": "S1", "display": "S1"},
      {"label": "S2", "display": "S2", "confirmed": false},
      {"label": "S3", "display": "S3", "confirmed": true}], "turns": []})");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->speakers[0].confirmation, std::nullopt);
  EXPECT_EQ(t->speakers[1].confirmation, false);
  EXPECT_EQ(t->speakers[2].confirmation, true);
  EXPECT_FALSE(t->speakers[0].confirmed);
  EXPECT_TRUE(t->speakers[2].confirmed);
}
