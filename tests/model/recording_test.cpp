/*
 * Writes small recording folders into a temporary library, loads them and checks what the loaded
 * value and the static functions of Recording answer. meta.json decides whether a folder is a
 * recording at all; the note, transcript, calendar, state and analysis files beside it are
 * optional and add to it. The answers on titles, run state, speakers and search then combine those
 * parts, often with one file overriding another. A loaded value does not follow later writes to
 * its JSON files, so tests that rewrite one load again. Times are checked in a fixed time zone set
 * before each test.
 */
#include "app/model/recording.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <tuple>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "tests/model/fixture.h"

namespace {

class RecordingTest : public ::testing::Test {
 protected:
  // The rule is spelled out in full: one hour ahead of UTC, two from the last Sunday of March to
  // the last Sunday of October. The C library reads TZ again at tzset, so it has to follow setenv
  // and come before a test loads a time.
  void SetUp() override {
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);  // Paris, without the zone files
    tzset();
  }
  Library lib;
};

// Gives the number of a process that has ended. The wait matters: until the parent collects it, an
// ended child stays in the process table and can still look alive. The child leaves by _exit so
// that it does not run the exit handlers or flush the buffers it inherited from the test program.
int dead_pid() {
  pid_t pid = fork();
  if (pid == 0) _exit(0);
  int status;
  waitpid(pid, &status, 0);
  return pid;
}

// With no status and no note the run counts as stopped, and with no title and no recorded_at both
// titles end at the identifier, which itself comes from the folder. The state can be read through
// its arrow even though there is no state.json.
TEST_F(RecordingTest, BareMetaLoadsWithTheFolderNameAndDefaults) {
  lib.meta("call-1", "{}");
  Recording r = lib.load("call-1");
  EXPECT_EQ(r.meta.id, "call-1");
  EXPECT_FALSE(r.note);
  EXPECT_FALSE(r.transcript);
  EXPECT_TRUE(r.state->actions_done.empty());
  EXPECT_FALSE(r.state->folder);
  EXPECT_EQ(Recording::run_state(r), RunState::Stopped);
  EXPECT_EQ(Recording::title(r), "call-1");
  EXPECT_EQ(Recording::short_title(r), "call-1");
}

TEST_F(RecordingTest, TheStateAndCalendarHeldApartAreCopiedWhole) {
  lib.meta("call-1", "{}");
  lib.put("call-1", "state.json", R"({"actions_done": {"a1": "2025-03-03T10:00:00+01:00"}, "folder": "Work"})");
  lib.put("call-1", "calendar.json", R"({"event_id": "E1", "title": "Sync"})");
  lib.meta("call-2", "{}");
  const Recording a = lib.load("call-1"), bare = lib.load("call-2");
  EXPECT_EQ(a.state->folder, "Work");
  EXPECT_EQ(a.calendar->title, "Sync");
  // Not boxed means that no state of its own is held; the arrow below still answers, with default
  // values.
  EXPECT_FALSE(bare.state.boxed());
  EXPECT_FALSE(bare.calendar);
  EXPECT_FALSE(bare.state->folder);

  // A copy is changed on its own: the first keeps its folder, tick and event.
  Recording b = Recording::clone(a);
  EXPECT_EQ(b.state, a.state);
  EXPECT_EQ(b.calendar, a.calendar);
  // State is changed through edit(), while the calendar is written directly. Both must leave the
  // first recording alone, so clone may not let the two share either part.
  b.state.edit().folder = "Home";
  b.state.edit().actions_done.erase("a1");
  b.calendar->title = "Other";
  EXPECT_EQ(a.state->folder, "Work");
  EXPECT_TRUE(a.state->actions_done.contains("a1"));
  EXPECT_EQ(a.calendar->title, "Sync");
  EXPECT_NE(b.state, a.state);
  // Emptied, it equals a recording that never had one.
  b.state = UserState{};
  b.calendar.reset();
  // Assigning a default state drops the held one instead of keeping an empty one, so the copy is
  // again the same as a recording loaded without state.json.
  EXPECT_FALSE(b.state.boxed());
  EXPECT_EQ(b.state, bare.state);
  EXPECT_EQ(b.calendar, bare.calendar);
}

TEST_F(RecordingTest, FoldersThatAreNoRecording) {
  // Four ways to fail: no meta.json though another file is there, an id of the wrong type, text
  // that is not JSON, and a folder that does not exist. Each gives an empty result.
  lib.put("no-meta", "note.json", "{}");
  lib.meta("broken", "{\"id\": 3}");
  lib.meta("garbage", "{");
  EXPECT_FALSE(Recording::load(lib.path() / "no-meta"));
  EXPECT_FALSE(Recording::load(lib.path() / "broken"));
  EXPECT_FALSE(Recording::load(lib.path() / "garbage"));
  EXPECT_FALSE(Recording::load(lib.path() / "missing"));
}

TEST_F(RecordingTest, UnsafeIdGivesWayToTheFolderName) {
  // An id with path parts could lead out of the library if it were joined to a path, so the folder
  // name replaces it. An id that merely differs from the folder name is kept, as with
  // "other-name".
  lib.meta("a", R"({"id": "../../etc"})");
  EXPECT_EQ(lib.load("a").meta.id, "a");
  lib.meta("b", R"({"id": "other-name"})");
  EXPECT_EQ(lib.load("b").meta.id, "other-name");
}

// Each side file is broken in its own way, by a null, a NaN or an object where a list belongs, and
// is dropped without failing the load. One bad turn costs the whole transcript, and the status in
// meta.json still gives Done.
TEST_F(RecordingTest, BrokenSideFilesCountAsAbsent) {
  lib.meta("r", R"({"status": "done"})");
  lib.put("r", "state.json", R"({"actions_done": null})");
  lib.put("r", "note.json", R"({"summary": null})");
  lib.put("r", "transcript.json", R"({"turns": [{"start": NaN}]})");
  lib.put("r", "calendar.json", R"({"attendees": null})");
  lib.put("r", "analysis.json", R"({"corrections": {}})");
  Recording r = lib.load("r");
  EXPECT_FALSE(r.note);
  EXPECT_FALSE(r.transcript);
  EXPECT_FALSE(r.calendar);
  EXPECT_TRUE(r.state->actions_done.empty());
  EXPECT_EQ(r.fixes, 0u);
  EXPECT_EQ(Recording::run_state(r), RunState::Done);
}

// The library may be a shared folder: its files are read through links that
// stay inside it, never through one that leads out.
TEST_F(RecordingTest, LinksOutOfTheLibraryReadAsMissing) {
  TempDir outside;
  outside.write("meta.json", R"({"status": "done"})");
  outside.write("note.json", R"({"title": "Secret"})");
  lib.meta("other", R"({"status": "done"})");
  lib.put("other", "calendar.json", R"({"event_id": "e", "title": "Weekly"})");
  lib.meta("r", R"({"status": "done"})");
  std::filesystem::create_symlink(outside / "note.json", lib.path() / "r/note.json");
  // The target is relative, so it is resolved from the folder r and ends in its neighbour "other",
  // still inside the library. That is why this link is followed while the absolute one above is
  // not.
  std::filesystem::create_symlink("../other/calendar.json", lib.path() / "r/calendar.json");
  std::filesystem::create_directories(lib.path() / "escaped");
  std::filesystem::create_symlink(outside / "meta.json", lib.path() / "escaped/meta.json");
  Recording r = lib.load("r");
  EXPECT_FALSE(r.note);
  ASSERT_TRUE(r.calendar);
  EXPECT_EQ(r.calendar->title, "Weekly");
  // The outside meta.json would load well on its own; read as missing, it leaves a folder that is
  // no recording.
  EXPECT_FALSE(Recording::load(lib.path() / "escaped"));
}

TEST_F(RecordingTest, LoadsEveryFileWithCorrectionsApplied) {
  lib.meta("r", R"({"id": "r", "status": "done", "kind": "conversation"})");
  lib.put("r", "note.json", R"({"title": "Jon and the plan", "summary": [{"text": "Jon said yes"}]})");
  // Both pairs are applied to the note's title and to its summary: "Jon and the plan" becomes
  // "John and the roadmap".
  lib.put("r", "corrections.json", R"([{"from": "Jon", "to": "John"}, {"from": "plan", "to": "roadmap"}])");
  lib.put("r", "analysis.json",
          R"({"unknown_terms": [{"heard": "kavro", "turn": 2}], "corrections": [1, "x", {}], "folder": "Work"})");
  lib.put("r", "transcript.json", R"({"speakers": [{"label": "S1", "display": "Ana"}], "turns": [{"text": "hi"}]})");
  lib.put("r", "state.json", R"({"actions_done": {"a1": "2026-01-01T10:00:00+01:00"}, "folder": "Home"})");
  lib.put("r", "calendar.json", R"({"event_id": "e1", "title": "Weekly"})");
  Recording r = lib.load("r");
  ASSERT_TRUE(r.note);
  EXPECT_EQ(*r.note->title, "John and the roadmap");
  EXPECT_EQ(r.note->summary.at(0).text, "John said yes");
  // The two counts have different sources. word_fixes is 2 for the pairs in corrections.json, not
  // for the three places they changed; fixes is 3 for the entries of the analysis corrections
  // list, whatever their type.
  EXPECT_EQ(r.word_fixes, 2u);
  EXPECT_EQ(r.fixes, 3u);
  EXPECT_EQ(r.suggested_folder, "Work");
  ASSERT_EQ(r.unknown_terms->size(), 1u);
  EXPECT_EQ((*r.unknown_terms)[0].heard, "kavro");
  // The folder in state.json and the one suggested by the analysis are kept apart: "Home" does not
  // replace "Work".
  EXPECT_EQ(r.state->folder, "Home");
  EXPECT_EQ(Recording::title(r), "Weekly");
  Recording copy = Recording::clone(r);
  // Emptying the copy's summary must not reach the original, so clone has to copy the note's
  // contents too.
  copy.note->summary.clear();
  EXPECT_EQ(r.note->summary.size(), 1u);
}

TEST_F(RecordingTest, RunStates) {
  struct Case {
    std::string meta;
    bool note;
    RunState want;
  };
  // A known status decides alone, except that processing also looks at the pid: none given is
  // believed, while zero, a negative number or an ended process means stopped. Statuses are
  // matched by case, so "Done" is unknown, and then a note decides between done and stopped. The
  // doubled braces are how fmt writes a single one.
  const Case cases[] = {
      {R"({"status": "waiting"})", false, RunState::Waiting},
      {R"({"status": "stopped"})", true, RunState::Stopped},
      {R"({"status": "failed"})", false, RunState::Failed},
      {R"({"status": "done"})", false, RunState::Done},
      {R"({"status": "silent"})", false, RunState::Silent},
      {R"({"status": "needs_claude"})", false, RunState::NeedsClaude},
      {R"({"status": "processing"})", false, RunState::Processing},
      {R"({"status": "processing", "pid": 0})", false, RunState::Stopped},
      {R"({"status": "processing", "pid": -4})", false, RunState::Stopped},
      {fmt::format(R"({{"status": "processing", "pid": {}}})", getpid()), false, RunState::Processing},
      {fmt::format(R"({{"status": "processing", "pid": {}}})", dead_pid()), false, RunState::Stopped},
      {R"({"status": "Done"})", false, RunState::Stopped},
      {R"({"status": "Done"})", true, RunState::Done},
      {R"({})", true, RunState::Done},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meta);
    // A fresh folder for each case keeps the note of one from changing the answer of the next.
    std::string id = "r" + std::to_string(n++);
    lib.meta(id, c.meta);
    if (c.note) lib.put(id, "note.json", "{}");
    EXPECT_EQ(Recording::run_state(lib.load(id)), c.want);
  }
}

TEST_F(RecordingTest, StepsAndAudio) {
  // The step number counts from one and the index from zero: with step 3, index 1 is done and
  // index 2 is not. A number beyond the last step does not finish index 5.
  lib.meta("s7", R"({"status": "processing", "step": 7})");
  Recording r = lib.load("s7");
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(Recording::is_step_done(r, i)) << i;
  EXPECT_FALSE(Recording::is_step_done(r, 5));
  // A time in step_seconds marks its own step as done whatever the current step is. Here "turns"
  // is index 3, so that one is done while 0, 1 and 2 are not.
  lib.meta("s1", R"({"status": "processing", "step": 1, "step_seconds": {"turns": 1.5}})");
  r = lib.load("s1");
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Recording::is_step_done(r, i), i == 3) << i;
  lib.meta("s3", R"({"status": "failed", "step": 3})");
  r = lib.load("s3");
  EXPECT_TRUE(Recording::is_step_done(r, 1));
  EXPECT_FALSE(Recording::is_step_done(r, 2));
  EXPECT_FALSE(Recording::audio_ready(r));  // no audio.wav
  // The same loaded value now answers yes, so the file is looked for at the time of the call, not
  // at load. Being there is enough: it is empty.
  lib.put("s3", "audio.wav", "");
  EXPECT_TRUE(Recording::audio_ready(r));
  lib.meta("s1a", R"({"status": "processing", "step": 1})");
  lib.put("s1a", "audio.wav", "");
  // The file exists, but the run is still at step 1, so the audio is not taken as complete. Below,
  // a recorded time for the audio step is enough to change that, with the step number unchanged.
  EXPECT_FALSE(Recording::audio_ready(lib.load("s1a")));
  lib.meta("s1a", R"({"status": "processing", "step": 1, "step_seconds": {"audio": 2}})");
  EXPECT_TRUE(Recording::audio_ready(lib.load("s1a")));
}

TEST_F(RecordingTest, Titles) {
  // 2025-03-03 is a Monday.
  const char* at = R"("recorded_at": "2025-03-03T09:05:00+01:00")";
  // An empty note or calendar means that no such file is written, which differs from a file
  // holding an empty title.
  struct Case {
    std::string meta, note, calendar, title, short_title;
  };
  // The event title comes first, then the note's, then the one in meta.json, then the date, then
  // the identifier. An empty title in meta.json counts as missing. "yesterday" cannot be read as a
  // time, so that case ends at "r".
  const Case cases[] = {
      {fmt::format("{{{}}}", at), "", "", "Recording of Monday 3 March at 09:05", "Mon 3 Mar · 09:05"},
      {fmt::format(R"({{{}, "title": "Given"}})", at), "", "", "Given", "Given"},
      {fmt::format(R"({{{}, "title": ""}})", at), "", "", "Recording of Monday 3 March at 09:05", "Mon 3 Mar · 09:05"},
      {fmt::format(R"({{{}, "title": "Given"}})", at), R"({"title": "Noted"})", "", "Noted", "Noted"},
      // An empty note title skips the meta title.
      {fmt::format(R"({{{}, "title": "Given"}})", at), R"({"title": ""})", "", "Recording of Monday 3 March at 09:05",
       "Mon 3 Mar · 09:05"},
      {fmt::format("{{{}}}", at), R"({"title": "Noted"})", R"({"event_id": "e", "title": "Standup"})", "Standup",
       "Standup"},
      // An empty event title: the title goes on to the note, the short title to the date.
      {fmt::format("{{{}}}", at), R"({"title": "Noted"})", R"({"event_id": "e", "title": ""})", "Noted",
       "Mon 3 Mar · 09:05"},
      // No event id: no event title.
      {fmt::format("{{{}}}", at), R"({"title": "Noted"})", R"({"title": "Standup"})", "Noted", "Noted"},
      // A memo is never titled by its event.
      {fmt::format(R"({{{}, "kind": "memo"}})", at), R"({"title": "Idea"})", R"({"event_id": "e", "title": "Standup"})",
       "Idea", "Idea"},
      {R"({"recorded_at": "yesterday"})", "", "", "r", "r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meta + " " + c.note + " " + c.calendar);
    lib.meta("r", c.meta);
    // The cases share one folder, so files from the case before must go before this one loads.
    // Removing a file that is not there is no error.
    std::filesystem::remove(lib.path() / "r/note.json");
    std::filesystem::remove(lib.path() / "r/calendar.json");
    if (!c.note.empty()) lib.put("r", "note.json", c.note);
    if (!c.calendar.empty()) lib.put("r", "calendar.json", c.calendar);
    Recording r = lib.load("r");
    EXPECT_EQ(Recording::title(r), c.title);
    EXPECT_EQ(Recording::short_title(r), c.short_title);
  }
}

TEST_F(RecordingTest, RecordedAtIsLocal) {
  lib.meta("r", R"({"recorded_at": "2025-03-03T08:05:30Z"})");
  auto t = Recording::recorded_at(lib.load("r"));
  ASSERT_TRUE(t);
  // 08:05 UTC in March, before summer time begins, is 09:05 at one hour ahead.
  EXPECT_EQ(t->hour, 9);
  EXPECT_EQ(t->minute, 5);
  EXPECT_EQ(t->date, (moment::Date{2025, 3, 3}));
  // What load keeps gives back the moment parse makes, every part of it.
  for (const char* text : {"2025-03-30T00:59:59Z", "2025-03-30T01:00:00Z", "2025-10-26T00:59:59Z",
                           "2025-10-26T01:00:00.5Z", "1969-12-31T23:59:59.25Z", "1900-01-01T00:00:00-12:00",
                           "2024-02-29T23:30:00.999+05:45", "9999-12-31T23:59:59+14:00", "2025-13-01T00:00:00Z"}) {
    // The texts stand on both sides of the clock changes, before 1970, at far offsets and in the
    // last second of a year. At 2025-03-30T01:00:00Z the local clock jumps from 02:00 to 03:00, so
    // a zone offset kept from the wrong side would show.
    lib.meta("m", fmt::format(R"({{"recorded_at": "{}"}})", text));
    const Recording r = lib.load("m");
    EXPECT_NE(r.parsed_from, 0u) << text;  // answered from what load kept
    auto loaded = Recording::recorded_at(r);
    auto want = moment::parse(text);
    // There is no month 13, so the last text gives no time either way; the fields can be compared
    // when both have a value.
    ASSERT_EQ(bool(loaded), bool(want)) << text;
    if (!want) continue;
    EXPECT_EQ(std::tie(loaded->seconds, loaded->fraction, loaded->date, loaded->hour, loaded->minute, loaded->second,
                       loaded->weekday, loaded->offset),
              std::tie(want->seconds, want->fraction, want->date, want->hour, want->minute, want->second,
                       want->weekday, want->offset))
        << text;
  }
  // Changed in memory: read from the new text, not the moment load made.
  Recording r = lib.load("r");
  r.meta.recorded_at = "2025-03-04T10:00:00Z";
  EXPECT_EQ(Recording::recorded_at(r)->date, (moment::Date{2025, 3, 4}));
  r.meta.recorded_at.reset();
  EXPECT_FALSE(Recording::recorded_at(r));
  // Putting the old text back gives the old answer again, so an edit in between leaves nothing
  // stale behind.
  r.meta.recorded_at = "2025-03-03T08:05:30Z";
  EXPECT_EQ(Recording::recorded_at(r)->hour, 9);
}

TEST_F(RecordingTest, SpeakersAndActions) {
  lib.meta("c", R"({"status": "done"})");
  // An explicit sure outweighs the rest: false makes S2 unsure although confirmed, and true
  // settles S7 without a name. Where it is absent, a name and some evidence are both needed:
  // confirmed for S1, a voice match for S4, high confidence for S5.
  lib.put("c", "transcript.json", R"({"speakers": [
      {"label": "S1", "name": "Me", "is_owner": true, "confirmed": true},
      {"label": "S2", "name": "Ana", "confirmed": true, "sure": false},
      {"label": "S3", "confirmed": true},
      {"label": "S4", "name": "Bo", "source": "voice"},
      {"label": "S5", "name": "Cy", "confidence": "high"},
      {"label": "S6", "name": "Di"},
      {"label": "S7", "sure": true}]})");
  lib.put("c", "note.json", R"({"actions": [
      {"id": "a1", "text": "mine", "owner": "S1"},
      {"id": "a2", "text": "theirs", "owner": "S2"},
      {"id": "a3", "text": "nobody's"},
      {"id": "a4", "text": "mine too", "owner": "S1"}]})");
  lib.put("c", "state.json", R"({"actions_done": {"a4": "x"}})");
  Recording r = lib.load("c");
  // S2 (sure false), S3 (no name), S6 (no evidence) are unsure.
  EXPECT_EQ(Recording::unsure_speakers(r), 3u);
  // S1 is the owner, so a1 and a4 are the user's; a3 names nobody and is left out.
  auto mine = Recording::my_actions(r);
  ASSERT_EQ(mine.size(), 2u);
  EXPECT_EQ(mine[0].id, "a1");
  EXPECT_EQ(mine[1].id, "a4");
  // a4 is ticked because its id is a key in actions_done; the value "x" need not be a time. Two
  // actions less one leaves one.
  EXPECT_EQ(Recording::open_my_actions(r), 1u);

  // A memo note makes every action the user's; a memo meta marks every speaker.
  lib.meta("m", R"({"status": "done", "kind": "memo"})");
  lib.put("m", "transcript.json", R"({"speakers": [{"label": "S1"}, {"label": "S2"}]})");
  lib.put("m", "note.json", R"({"kind": "memo", "actions": [{"id": "a"}, {"id": "b", "owner": "S9"}]})");
  Recording m = lib.load("m");
  EXPECT_EQ(Recording::my_actions(m).size(), 2u);
  for (const Speaker& s : Recording::speakers(m)) EXPECT_TRUE(s.is_owner);
  EXPECT_FALSE(m.transcript->speakers[0].is_owner);  // the loaded list is left as it is

  // A memo kind with a conversation note: only owner labels count, and
  // every speaker is an owner.
  lib.put("m", "note.json", R"({"actions": [{"id": "a"}, {"id": "b", "owner": "S2"}]})");
  m = lib.load("m");
  // The note no longer says memo, so a, which has no owner, drops out. S2 is an owner through the
  // kind in meta.json, which keeps b.
  ASSERT_EQ(Recording::my_actions(m).size(), 1u);
  EXPECT_EQ(Recording::my_actions(m)[0].id, "b");
}

TEST_F(RecordingTest, Search) {
  lib.meta("r", R"({"title": "Café with Zoë", "status": "done"})");
  lib.put("r", "note.json", R"({"summary": [{"text": "budget talk"}]})");
  lib.put("r", "transcript.json",
          R"({"speakers": [{"label": "S1", "display": "Ærøskøbing Björk"}], "turns": [{"text": "Le ﬁchier est prêt"}]})");
  lib.put("r", "corrections.json", "[]");
  Recording r = lib.load("r");
  // The note title is absent, so the meta title is the title.
  struct Case {
    const char* search;
    bool hit;
  };
  // A blank search matches, and blanks around a word are cut. Case, accents and joined letters are
  // folded on both sides, so "fichier" finds the ligature and "e" with a combining accent acts as
  // "e". "budget" misses because it is in the note's summary, which is not searched.
  const Case cases[] = {
      {"", true},          {"   \t ", true},   {"cafe", true},    {"CAFÉ", true},     {"  zoe ", true},
      {"björk", true},     {"bjork", true},    {"fichier", true}, {"PRET", true},     {"budget", false},
      {"r", true /* "Ærøskøbing" has r */},    {"nothing", false}, {"with zoe", true}, {"e\u0301", true},
  };
  for (const Case& c : cases) EXPECT_EQ(Recording::matches(r, c.search), c.hit) << c.search;
  // The identifier and folder are not searched.
  lib.meta("unique-id-xyz", R"({"title": "T"})");
  EXPECT_FALSE(Recording::matches(lib.load("unique-id-xyz"), "xyz"));
}

}  // namespace
