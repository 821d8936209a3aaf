/*
 * Runs the edits of state.json on real folders and compares the file with the recording in memory
 * after each one. A successful edit changes both; one that can't read or write the file returns an
 * error and leaves both as they were. The tests also follow ticks through a redo: they are set
 * aside under the action texts, wait while the recording is processed, and are settled on the
 * actions of the new note once it is done.
 */
#include "app/model/user_state.h"
#include "core/files.h"

#include <sys/stat.h>

#include <regex>

#include <gtest/gtest.h>

#include "core/json.h"
#include "tests/model/fixture.h"

namespace {

using Plain = nlohmann::json;  // compared without member order
Plain file_json(const Library& lib, std::string_view id) { return Plain::parse(lib.read(id, "state.json")); }

class EditsTest : public ::testing::Test {
 protected:
  // An empty state writes no state.json, but it doesn't remove one that an earlier call left in
  // the same library.
  Recording make(std::string_view state = "") {
    lib.meta("r", R"({"status": "done"})");
    lib.put("r", "note.json",
            R"({"actions": [{"id": "a1", "text": "Send the slides to Ana"}, {"id": "a2", "text": "Book the room"}]})");
    if (!state.empty()) lib.put("r", "state.json", state);
    return lib.load("r");
  }
  // Makes state.json impossible to replace.
  void block_writes() { files::testing::refuse_writes(lib.path() / "r/state.json"); }
  Library lib;
};

TEST_F(EditsTest, NowIsLocalWithOffset) {
  // The pattern must match the whole string, so a moment ending in "Z" or carrying fractions of a
  // second would fail.
  EXPECT_TRUE(std::regex_match(state_file::now(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)")))
      << state_file::now();
}

TEST_F(EditsTest, TickingCreatesTheFileWithOnlyTheTick) {
  Recording r = make();
  ASSERT_TRUE(state_file::set_done(r, "a1", true));
  Json j = file_json(lib, "r");
  ASSERT_EQ(j.size(), 1u);
  ASSERT_TRUE(j["actions_done"].contains("a1"));
  EXPECT_EQ(r.state->actions_done.at("a1"), j["actions_done"]["a1"]);
  ASSERT_TRUE(state_file::set_done(r, "a1", false));
  // Unticking the last action leaves an empty object; the key itself stays.
  EXPECT_EQ(file_json(lib, "r"), Plain::parse(R"({"actions_done": {}})"));
  EXPECT_TRUE(r.state->actions_done.empty());
  // Compares the exact bytes, since the parsed comparison above would accept any spacing.
  EXPECT_EQ(lib.read("r", "state.json"), "{\n  \"actions_done\" : {\n\n  }\n}");
}

TEST_F(EditsTest, EditsDropForeignKeysButReviewedKeepsThem) {
  // Each key has its own purpose: one the program doesn't know, one it knows, one that is null,
  // and actions_done with the wrong type.
  const char* start = R"({"extra": 1, "folder": "Work", "filed_by": null, "actions_done": [1, 2]})";
  Recording r = make(start);
  // Marking as reviewed changes its one key and leaves the rest, even the unknown key and the
  // null.
  ASSERT_TRUE(state_file::set_reviewed(r, true));
  Json j = file_json(lib, "r");
  EXPECT_TRUE(j.contains("extra"));
  EXPECT_TRUE(j["filed_by"].is_null());
  EXPECT_TRUE(j["reviewed"].is_string());
  EXPECT_EQ(r.state->reviewed, j["reviewed"]);
  // Ticking rebuilds the file from the known keys that have a value, so "extra" and the null
  // filed_by go while the folder stays.
  ASSERT_TRUE(state_file::set_done(r, "a2", true));
  j = file_json(lib, "r");
  EXPECT_FALSE(j.contains("extra"));
  EXPECT_FALSE(j.contains("filed_by"));
  EXPECT_EQ(j["folder"], "Work");
  EXPECT_TRUE(j["actions_done"].is_object());  // the list became an object
  EXPECT_EQ(j["actions_done"].size(), 1u);
  ASSERT_TRUE(state_file::set_reviewed(r, false));
  EXPECT_FALSE(file_json(lib, "r").contains("reviewed"));
  EXPECT_FALSE(r.state->reviewed);
}

TEST_F(EditsTest, CheckedDoubtsUnderKeyOrText) {
  Recording r = make(R"({"checked_doubts": ["Was it Marco?", 7]})");
  // Memory is set by hand so that the check after unticking has a value to see cleared, however a
  // list with a number in it loads.
  r.state.edit().checked_doubts = std::vector<std::string>{"Was it Marco?"};
  // The stored tick is the text, not the key, and unticking still removes it. The 7 isn't a
  // string, so the edit passes over it and it stays in the file, while memory, left with no ticks,
  // holds no list.
  ASSERT_TRUE(state_file::set_checked(r, "at 12.5", "Was it Marco?", false));
  EXPECT_EQ(file_json(lib, "r"), Plain::parse(R"({"actions_done": {}, "checked_doubts": [7]})"));
  EXPECT_FALSE(r.state->checked_doubts);
  // A new tick is stored under the key, even though the old one was stored under the text.
  ASSERT_TRUE(state_file::set_checked(r, "at 12.5", "Was it Marco?", true));
  EXPECT_EQ(file_json(lib, "r")["checked_doubts"], Plain::parse(R"([7, "at 12.5"])"));
  EXPECT_EQ(r.state->checked_doubts, std::vector<std::string>{"at 12.5"});

  std::filesystem::remove(lib.path() / "r/state.json");
  ASSERT_TRUE(state_file::set_checked(r, "at 12.5", "x", true));
  // Removing the only tick drops checked_doubts from the file, unlike actions_done, which stays as
  // an empty object.
  ASSERT_TRUE(state_file::set_checked(r, "at 12.5", "x", false));
  EXPECT_EQ(file_json(lib, "r"), Plain::parse(R"({"actions_done": {}})"));
  EXPECT_FALSE(r.state->checked_doubts);
}

TEST_F(EditsTest, UnreadableStateIsNeverWrittenOver) {
  // The first and last can't be parsed; the list and the null are valid JSON but not objects. All
  // four must be refused alike.
  for (const char* broken : {"{\"actions_done\": {", "[1]", "null", ""}) {
    SCOPED_TRACE(broken);
    Recording r = make();
    // Written after loading, so the edits meet a file that changed behind the recording's back.
    lib.put("r", "state.json", broken);
    // A failed ASSERT leaves only this lambda, so the edits after it are still tried.
    auto check = [&](Result<> res) {
      ASSERT_FALSE(res);
      EXPECT_NE(res.error().full().find("state.json"), std::string::npos) << res.error().full();
      EXPECT_EQ(lib.read("r", "state.json"), broken);
    };
    check(state_file::set_done(r, "a1", true));
    check(state_file::set_checked(r, "k", "t", true));
    check(state_file::set_reviewed(r, true));
    check(state_file::set_aside_ticks(r, {{"Book the room", "m"}}));
    EXPECT_TRUE(r.state->actions_done.empty());
    EXPECT_FALSE(r.state->checked_doubts);
    EXPECT_FALSE(r.state->reviewed);
  }
}

TEST_F(EditsTest, FailedWritesLeaveMemoryAlone) {
  Recording r = make(R"({"actions_done": {"a2": "then"}, "checked_doubts": ["k"]})");
  // Blocked only after make has written the starting file. Each edit below would change memory if
  // it did so before the write succeeded.
  block_writes();
  EXPECT_FALSE(state_file::set_done(r, "a1", true));
  EXPECT_FALSE(state_file::set_done(r, "a2", false));
  EXPECT_FALSE(state_file::set_checked(r, "k", "k", false));
  EXPECT_FALSE(state_file::set_reviewed(r, true));
  EXPECT_EQ(r.state->actions_done, (std::map<std::string, std::string>{{"a2", "then"}}));
  EXPECT_EQ(r.state->checked_doubts, std::vector<std::string>{"k"});
  EXPECT_FALSE(r.state->reviewed);
}

TEST_F(EditsTest, TicksCarriedAcrossARedo) {
  Recording r = make(R"({"actions_done": {"a1": "t1", "a2": "t2"}, "checked_doubts": ["k"], "folder": "W"})");
  // The ticks are kept by text because the new note brings other action ids. Setting them aside
  // empties actions_done and drops the checked doubts, but the folder stays.
  ASSERT_TRUE(state_file::set_aside_ticks(r, {{"Send the slides to Ana", "t1"}, {"Book the room", "t2"}}));
  EXPECT_EQ(file_json(lib, "r"), Plain::parse(R"({"folder": "W", "actions_done": {},
      "ticks_to_carry": {"Send the slides to Ana": "t1", "Book the room": "t2"}})"));
  // A second redo before settling keeps the waiting moments.
  ASSERT_TRUE(state_file::set_aside_ticks(r, {{"Book the room", "later"}, {"Call Bo", "t3"}}));
  EXPECT_EQ(file_json(lib, "r")["ticks_to_carry"],
            Plain::parse(R"({"Send the slides to Ana": "t1", "Book the room": "t2", "Call Bo": "t3"})"));

  // While the run is still going nothing is settled.
  lib.meta("r", R"({"status": "processing"})");
  r = lib.load("r");
  std::string before = lib.read("r", "state.json");
  // Not being ready is no error: the result holds false, and the file keeps its exact bytes.
  EXPECT_FALSE(state_file::settle_ticks(r).value());
  EXPECT_EQ(lib.read("r", "state.json"), before);

  // The new note: one action reworded, one gone.
  lib.meta("r", R"({"status": "done"})");
  // n1 shares "send", "slides" and "ana" with the old text, 3 of 4 words. n3 names its old text as
  // ticked. Nothing here resembles "Call Bo", so it ends in lost_ticks.
  lib.put("r", "note.json", R"({"actions": [{"id": "n1", "text": "Send slides to Ana"},
      {"id": "n2", "text": "Something else entirely"}, {"id": "n3", "text": "Book room", "ticked": "Book the room"}]})");
  r = lib.load("r");
  Result<bool> settled = state_file::settle_ticks(r);
  // The first check is that settling didn't fail, the second that it changed something.
  ASSERT_TRUE(settled);
  EXPECT_TRUE(*settled);
  EXPECT_EQ(file_json(lib, "r"), Plain::parse(R"({"folder": "W",
      "actions_done": {"n1": "t1", "n3": "t2"}, "lost_ticks": ["Call Bo"]})"));
  EXPECT_EQ(r.state->actions_done, (std::map<std::string, std::string>{{"n1", "t1"}, {"n3", "t2"}}));
  EXPECT_FALSE(r.state->ticks_to_carry);
  EXPECT_EQ(r.state->lost_ticks, std::vector<std::string>{"Call Bo"});
  // With ticks_to_carry gone there is nothing left to settle, so a repeated call gives false.
  EXPECT_FALSE(state_file::settle_ticks(r).value());
}

TEST_F(EditsTest, SettingAsideNothingStillClears) {
  Recording r = make(R"({"actions_done": {"a1": "t"}, "checked_doubts": ["k"]})");
  // No ticks_to_carry is written for an empty map, yet the old tick and the checked doubts are
  // removed all the same.
  ASSERT_TRUE(state_file::set_aside_ticks(r, {}));
  EXPECT_EQ(file_json(lib, "r"), Plain::parse(R"({"actions_done": {}})"));
}

TEST_F(EditsTest, FailedSettleIsTriedAgain) {
  lib.meta("r", R"({"status": "done"})");
  lib.put("r", "note.json", R"({"actions": [{"id": "n1", "text": "Book the room"}]})");
  lib.put("r", "state.json", R"({"ticks_to_carry": {"Book the room": "t"}})");
  Recording r = lib.load("r");
  block_writes();
  // Here the result itself is an error, not a false value. The ticks stay in memory as waiting, so
  // a later call still has them to settle.
  EXPECT_FALSE(state_file::settle_ticks(r));
  EXPECT_TRUE(r.state->ticks_to_carry);
  EXPECT_TRUE(r.state->actions_done.empty());
}

}  // namespace
