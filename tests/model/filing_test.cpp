/*
 * Checks how a recording is put in a folder, unlinked from its calendar event and moved between
 * memo and conversation. Each test builds a recording folder, calls one of the filing functions
 * and compares the files with the recording in memory. Changes to state.json keep only known keys
 * that have a value, and a failed change leaves memory as it was. Moving the kind touches two
 * files, so the tests also check that the first is put back when the second fails.
 */
#include "app/model/filing.h"
#include "core/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include "tests/model/fixture.h"

namespace {

// Gives the keys in the order the object holds them, which lets the tests check where a key was
// added.
std::vector<std::string> keys(const Json& o) {
  std::vector<std::string> out;
  for (auto it = o.begin(); it != o.end(); ++it) out.push_back(it.key());
  return out;
}
using Plain = nlohmann::json;

class FilingTest : public ::testing::Test {
 protected:
  // The event lines show local time, so the zone is fixed to get the same text on every machine.
  // In this notation "CET-1" means one hour ahead of UTC, and summer time runs from the last
  // Sunday of March to the last Sunday of October. tzset makes the C library take up the new
  // value.
  void SetUp() override {
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);  // Paris, without the zone files
    tzset();
  }
  // Repeated calls use the same folder: meta.json is replaced each time, while an empty state
  // leaves any earlier state.json in place.
  Recording make(std::string_view meta, std::string_view state = "") {
    lib.meta("r", meta);
    if (!state.empty()) lib.put("r", "state.json", state);
    return lib.load("r");
  }
  // Makes every write fail.
  void block_writes() {
    files::testing::refuse_writes(lib.path() / "r/state.json");
    files::testing::refuse_writes(lib.path() / "r/calendar.json");
  }
  Plain state() const { return Plain::parse(lib.read("r", "state.json")); }
  Library lib;
};

TEST_F(FilingTest, KeptStateOrder) {
  // The null "reviewed" and the unknown "other" are dropped. An empty list is still a value, so
  // lost_ticks stays. The missing actions_done is added at the end, and the kept keys hold their
  // order.
  Json s = filing::kept_state(Json::parse(R"({"folder": "Work", "reviewed": null, "other": 1, "lost_ticks": []})"));
  EXPECT_EQ(keys(s), (std::vector<std::string>{"folder", "lost_ticks", "actions_done"}));
  // No state, or one that isn't an object, gives the same smallest state.
  EXPECT_EQ(filing::kept_state(std::nullopt), Json::parse(R"({"actions_done": {}})"));
  EXPECT_EQ(filing::kept_state(Json::parse("[1]")), Json::parse(R"({"actions_done": {}})"));
}

TEST_F(FilingTest, ByHandIntoAFolderAndOut) {
  Recording r = make(R"({"status": "done"})", R"({"folder": "Work", "reviewed": null, "other": 1, "lost_ticks": []})");
  ASSERT_TRUE(filing::set_folder(r, "Home"));
  EXPECT_EQ(state(), Plain::parse(R"({"folder": "Home", "lost_ticks": [], "actions_done": {}, "filed_by": "hand"})"));
  EXPECT_EQ(r.state->folder, "Home");
  EXPECT_EQ(r.state->filed_by, "hand");
  // Taking the recording out removes the folder key but keeps filed_by as "hand", so it still
  // shows that a person decided this.
  ASSERT_TRUE(filing::set_folder(r, std::nullopt));
  EXPECT_EQ(state(), Plain::parse(R"({"lost_ticks": [], "actions_done": {}, "filed_by": "hand"})"));
  EXPECT_FALSE(r.state->folder);
}

TEST_F(FilingTest, FollowingAFolderKeepsWhoFiledIt) {
  Recording r = make(R"({"status": "done"})", R"({"folder": "Old", "filed_by": "rules"})");
  // Only the folder changes when a recording follows it to a new name or out of it; "rules" stays
  // in both cases.
  ASSERT_TRUE(filing::follow_folder(r, "New"));
  EXPECT_EQ(state(), Plain::parse(R"({"folder": "New", "filed_by": "rules", "actions_done": {}})"));
  ASSERT_TRUE(filing::follow_folder(r, std::nullopt));
  EXPECT_EQ(state(), Plain::parse(R"({"filed_by": "rules", "actions_done": {}})"));
  EXPECT_EQ(r.state->filed_by, "rules");
  EXPECT_FALSE(r.state->folder);
  // Filing on its own stores whatever source it is given, also when no folder was found.
  ASSERT_TRUE(filing::file_on_its_own(r, std::nullopt, "none"));
  EXPECT_EQ(state()["filed_by"], "none");
  ASSERT_TRUE(filing::file_on_its_own(r, "Clients", "ai"));
  EXPECT_EQ(r.state->folder, "Clients");
  EXPECT_EQ(r.state->filed_by, "ai");
}

TEST_F(FilingTest, UnreadableStateStays) {
  Recording r = make(R"({"status": "done"})", "{not json");
  Result<> res = filing::set_folder(r, "Home");
  ASSERT_FALSE(res);
  EXPECT_NE(res.error().full().find("state.json"), std::string::npos);
  EXPECT_EQ(lib.read("r", "state.json"), "{not json");
  EXPECT_FALSE(r.state->folder);
  // The state that can't be read stops the move before meta.json is touched, so the recording is
  // not put in line with its old ticks.
  EXPECT_FALSE(filing::move_kind(r, true));
  EXPECT_EQ(lib.read("r", "meta.json"), R"({"status": "done"})");
}

TEST_F(FilingTest, FailedWriteLeavesTheRecording) {
  Recording r = make(R"({"status": "done"})", R"({"folder": "Work", "filed_by": "rules"})");
  block_writes();
  EXPECT_FALSE(filing::set_folder(r, "Home"));
  // There was no calendar link before, and the failed write must not leave one in memory.
  EXPECT_FALSE(filing::set_no_event(r));
  EXPECT_EQ(r.state->folder, "Work");
  EXPECT_EQ(r.state->filed_by, "rules");
  EXPECT_FALSE(r.calendar);
}

TEST_F(FilingTest, NoEventReplacesTheLink) {
  Recording r = make(R"({"status": "done"})");
  lib.put("r", "calendar.json", R"({"event_id": "e", "title": "Standup"})");
  r = lib.load("r");
  ASSERT_TRUE(filing::set_no_event(r));
  // The choice of no event is a link without an event_id, marked as the user's. The file still
  // exists, which sets it apart from a recording that was never linked.
  EXPECT_EQ(lib.read("r", "calendar.json"), "{\n  \"attendees\" : [\n\n  ],\n  \"chosen_by\" : \"user\"\n}");
  ASSERT_TRUE(r.calendar);
  EXPECT_FALSE(r.calendar->event_id);
  // Loading the folder again must give the same link as the one set in memory.
  EXPECT_EQ(*lib.load("r").calendar, *r.calendar);
  EXPECT_FALSE(filing::event_line(*r.calendar));
}

TEST_F(FilingTest, CanMove) {
  struct Case {
    const char* meta;
    bool to_memo, want;
  };
  // Only a finished recording can move, and only to the kind it doesn't have. A missing kind
  // counts as a conversation: it can become a memo but not a conversation.
  const Case cases[] = {
      {R"({"status": "waiting"})", true, false},       {R"({"status": "processing"})", true, false},
      {R"({"status": "stopped"})", true, false},       {R"({"status": "failed"})", true, false},
      {R"({"status": "silent"})", true, false},        {R"({"status": "needs_claude"})", true, false},
      {R"({"status": "done", "kind": "memo"})", false, true},
      {R"({"status": "done", "kind": "memo"})", true, false},
      {R"({"status": "done"})", true, true},           {R"({"status": "done"})", false, false},
      {R"({"status": "done", "kind": "conversation"})", false, false},
  };
  for (const Case& c : cases) EXPECT_EQ(filing::can_move(make(c.meta), c.to_memo), c.want) << c.meta << c.to_memo;
}

TEST_F(FilingTest, MoveKindPutsTheRecordingBackInLine) {
  Recording r = make(R"({"status": "done", "kind": "memo", "error": "old", "x": 1})",
                     R"({"actions_done": {"a": "t"}, "checked_doubts": ["k"], "folder": "W"})");
  // The new run will make a new note, so the ticks and checked doubts are cleared, while the
  // folder stays.
  ASSERT_TRUE(filing::move_kind(r, false));
  EXPECT_EQ(state(), Plain::parse(R"({"actions_done": {}, "folder": "W"})"));
  Json meta = Json::parse(lib.read("r", "meta.json"));
  // Keys already in meta.json keep their place and the unknown x survives; kind_by and queued_at
  // are added at the end.
  EXPECT_EQ(keys(meta), (std::vector<std::string>{"status", "kind", "error", "x", "kind_by", "queued_at"}));
  EXPECT_EQ(meta["kind"], "conversation");
  EXPECT_EQ(meta["kind_by"], "user");
  EXPECT_EQ(meta["status"], "waiting");
  // The old error is set to null, not removed.
  EXPECT_TRUE(meta["error"].is_null());
  EXPECT_TRUE(moment::parse(meta["queued_at"].get<std::string>()));
}

TEST_F(FilingTest, FailedMetaWritePutsStateBack) {
  const char* before = R"({"actions_done": {"a": "t"}, "checked_doubts": ["k"]})";
  Recording r = make(R"({"status": "done"})", before);
  // meta.json that does not read makes the update fail.
  lib.meta("r", "{broken");
  // state.json is changed first. When meta.json then fails, the old state must come back byte for
  // byte, or the ticks would be lost without a new run.
  Result<> res = filing::move_kind(r, true);
  ASSERT_FALSE(res);
  EXPECT_EQ(res.error().message(), "writing meta.json");
  EXPECT_EQ(lib.read("r", "state.json"), before);
  // Without a state.json before, none is left behind.
  std::filesystem::remove(lib.path() / "r/state.json");
  ASSERT_FALSE(filing::move_kind(r, true));
  EXPECT_FALSE(lib.has("r", "state.json"));
}

TEST_F(FilingTest, EventLines) {
  auto link = [](const char* json) { return *CalendarLink::deserialize(Json::parse(json)); };
  // The end is given in UTC: 08:45Z is 09:45 in the zone set by SetUp. Attendees are only counted,
  // so even empty objects make two.
  auto line = filing::event_line(link(R"({"event_id": "e", "title": "Standup", "start": "2025-03-03T09:00:00+01:00",
      "end": "2025-03-03T08:45:00Z", "attendees": [{}, {}]})"));
  ASSERT_TRUE(line);
  EXPECT_EQ(line->first, "Standup");
  EXPECT_EQ(line->second, "09:00–09:45 · 2 attendees");
  // Without an end no time is shown, even though the start is known. An empty title is still a
  // title, so there is a line.
  line = filing::event_line(link(R"({"event_id": "e", "title": "", "start": "2025-03-03T09:00:00+01:00", "attendees": ["x"]})"));
  ASSERT_TRUE(line);
  EXPECT_EQ(line->first, "");
  EXPECT_EQ(line->second, "1 attendee");
  EXPECT_EQ(filing::event_line(link(R"({"event_id": "e", "title": "T"})"))->second, "0 attendees");
  // A line needs both an event_id and a title; lacking either one gives none.
  EXPECT_FALSE(filing::event_line(link(R"({"title": "T"})")));
  EXPECT_FALSE(filing::event_line(link(R"({"event_id": "e"})")));
}

}  // namespace
