/*
 * Pins the wording of the lines that settings_form builds, along with the flag that turns true
 * when a line reports a problem. The plain tests compare tables of input with the expected text.
 * One test works through the file system instead: it points XDG_DATA_HOME at a temporary folder
 * and builds the line on a Job, so that a blocked read shows up as a wait that runs out. The tests
 * with times set TZ first, since the expected clock times and dates are local ones.
 */
#include "app/model/settings_form.h"

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "core/job.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

using settings_form::Line;

TEST(SettingsForm, LanguageNames) {
  // A code without a name of its own here, such as "sv", comes back as it was given, and so does
  // the empty one.
  const std::pair<const char*, const char*> cases[] = {
      {"auto", "As spoken"}, {"en", "English"}, {"pt", "Portuguese"}, {"nl", "Dutch"}, {"sv", "sv"}, {"", ""}};
  for (const auto& [code, name] : cases) EXPECT_EQ(settings_form::language_name(code), name) << code;
}

TEST(SettingsForm, VoiceMemosLine) {
  using Listed = std::optional<std::expected<std::size_t, MemosProblem>>;
  // No listing at all and a Missing folder give the same text. Only a count of 1 takes the
  // singular, so 0 reads "0 recordings".
  const std::pair<Listed, Line> cases[] = {
      {std::nullopt, {"There is no Sound Recorder folder on this computer yet.", true}},
      {std::size_t(0), {"Reading Sound Recorder: 0 recordings.", false}},
      {std::size_t(1), {"Reading Sound Recorder: 1 recording.", false}},
      {std::size_t(3), {"Reading Sound Recorder: 3 recordings.", false}},
      {std::unexpected(MemosProblem::Missing), {"There is no Sound Recorder folder on this computer yet.", true}},
      {std::unexpected(MemosProblem::Unreadable),
       {"kavro can't read the Sound Recorder folder. Check that kavro may read that folder.", true}},
  };
  for (const auto& [listed, line] : cases) EXPECT_EQ(settings_form::voice_memos_line(listed), line) << line.text;
}

// The line counts the memos of the folder without opening its database,
// a FIFO or a regular one: it never waits on it.
TEST(SettingsForm, TheVoiceMemosLineNeverOpensTheDatabase) {
  TempDir dir;
  fs::path folder = dir / "xdg/org.gnome.SoundRecorder";
  spit(folder / "20270101 090000.m4a", "audio");
  ::setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
  // Atomic because the hook can run on the job's thread while this one reads the count.
  std::atomic<int> reads = 0;
  voice_memos::on_read = [&] { ++reads; };
  // An ASSERT that fails returns from the test early. The destructor still clears the hook then,
  // before the counter it refers to goes away.
  struct Unhook {
    ~Unhook() { voice_memos::on_read = nullptr; }
  } unhook;
  for (bool fifo : {true, false}) {
    const char* kind = fifo ? "a FIFO" : "a regular file";
    fs::path db = folder / "CloudRecordings.db";
    // The second round must drop the FIFO first, or spit would write into it and not into a
    // regular file.
    fs::remove(db);
    if (fifo)
      ASSERT_EQ(::mkfifo(db.c_str(), 0644), 0);
    else
      spit(db, "SQLite format 3");
    auto line = Job<Line>::start([] { return settings_form::voice_memos_line(); });
    // Waits at most 500 times 10 ms, about 5 s, so a blocked job fails the ASSERT below.
    for (int i = 0; i < 500 && !line.finished(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(line.finished()) << "the line waits on " << kind;
    EXPECT_EQ(*line.take(), (Line{"Reading Sound Recorder: 1 recording.", false})) << kind;
    EXPECT_EQ(reads, 0) << "the database, " << kind << ", was read";
  }
  ::unsetenv("XDG_DATA_HOME");
}

TEST(SettingsForm, ImportLine) {
  setenv("TZ", "Europe/Stockholm", 1);
  tzset();
  moment::Local at = *moment::parse("2026-12-30T09:05:00+01:00");
  EXPECT_EQ(settings_form::import_line(at, 0, std::nullopt), (Line{"Checked at 09:05: nothing new.", false}));
  EXPECT_EQ(settings_form::import_line(at, 1, std::nullopt), (Line{"Checked at 09:05: 1 recording put in line.", false}));
  EXPECT_EQ(settings_form::import_line(at, 12, std::nullopt),
            (Line{"Checked at 09:05: 12 recordings put in line.", false}));
  // A problem takes the place of the count: the 3 recordings are not mentioned.
  EXPECT_EQ(settings_form::import_line(at, 3, "The Pocket key was refused."),
            (Line{"The Pocket key was refused.", true}));
}

TEST(SettingsForm, SinceDateOrToday) {
  setenv("TZ", "Europe/Stockholm", 1);
  tzset();
  moment::Date today{2026, 12, 31};
  EXPECT_EQ(settings_form::since_date("2024-01-05T10:00:00+01:00", today), "Fri 5 Jan 2024");
  // Late on the 4th in New York is the 5th here.
  EXPECT_EQ(settings_form::since_date("2024-01-04T23:30:00-05:00", today), "Fri 5 Jan 2024");
  // Text that is no date and a missing one both fall back on the day passed in.
  EXPECT_EQ(settings_form::since_date("yesterday", today), "Thu 31 Dec 2026");
  EXPECT_EQ(settings_form::since_date(std::nullopt, today), "Thu 31 Dec 2026");
}
