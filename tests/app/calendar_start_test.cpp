// kavro-app over a calendars folder that holds a hostile calendar file: the
// window draws, the calendar pop-over and the settings window open, in no
// more than twice the time they take over the plain calendars. And a start
// outside snapshot mode over the calendars Outlook, Google and Apple export:
// the links it writes, and nothing running once they are written.
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include <QImage>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/json.h"
#include "tests/app/support/run_app.h"
#include "tests/support/hostile_inputs.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Pairs one run of the program with its wall time. The time covers the whole run_app call, so
// program start and exit count too, not just the drawing.
struct Timed {
  AppRun run;
  Clock::duration took;
};

// QImage is null when the file is missing or can't be decoded, so one test covers both. What the
// picture shows is not compared.
bool drawn(const fs::path& file) { return !QImage(QString::fromStdString(file.string())).isNull(); }

// The quickest of two runs with the plain calendars, and the hostile file
// (if any) beside them.
Timed start(const std::string& name, const std::string& text) {
  // Starting from the longest duration lets the first run replace this empty entry, so the caller
  // gets a real run back.
  Timed best{{}, Clock::duration::max()};
  for (int i = 0; i < 2; ++i) {
    // A new folder for each round keeps files written by the first run from speeding up or slowing
    // down the second.
    TempDir dir;
    fs::create_directories(dir / "home");
    fs::copy(fs::path(KAVRO_SOURCE_DIR) / "tests/platform/fixtures/calendars", dir / "home/calendars",
             fs::copy_options::recursive);
    // An empty name means the baseline: the plain calendars alone, with text ignored.
    if (!name.empty()) spit(dir / "home/calendars" / name, text);
    fs::copy(fs::path(KAVRO_SOURCE_DIR) / "tests/app/fixtures/library", dir / "data", fs::copy_options::recursive);
    // The clock starts after the copies, so writing a large hostile file is not charged to the
    // program.
    auto began = Clock::now();
    AppRun run = run_app(dir, {"--library", (dir / "data").string()},
                         {{"KAVRO_SNAPSHOT", (dir / "app").string()},
                          {"KAVRO_STEPS", "select:20261230-093000;menu:calendar;shot:calendar;settings;shot:settings"},
                          {"TZ", "Europe/Berlin"}});
    Clock::duration took = Clock::now() - began;
    // These are EXPECT and not ASSERT because gtest's fatal checks return without a value, which a
    // function returning Timed can't do.
    EXPECT_EQ(run.code, 0) << name << ": " << run.err;
    EXPECT_TRUE(drawn(dir / "app-calendar-0.png")) << name;
    EXPECT_TRUE(drawn(dir / "app-settings-0.png")) << name;
    if (took < best.took) best = {run, took};
  }
  return best;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

TEST(CalendarStart, AHostileCalendarFileKeepsNothingWaiting) {
  // The limit comes from a baseline measured on the same machine, so it scales with its speed: 1.5
  // s here allows a hostile run 3 s.
  Timed plain = start("", "");
  struct Case {
    const char* name;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"zone.ics", hostile::zone_every_second()},
      {"minutely.ics", hostile::minutely_events(300)},
      {"long.ics", hostile::long_line(std::size_t{16} << 20)},
  };
  for (const Case& c : cases) {
    Timed hostile = start(c.name, c.text);
    EXPECT_LE(seconds(hostile.took), 2 * seconds(plain.took))
        << c.name << ": " << seconds(hostile.took) << " s against " << seconds(plain.took) << " s\n"
        << hostile.run.err;
  }
}

namespace {

// The CPU time a process has used so far (its threads' included).
std::chrono::milliseconds cpu_of(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The second field is the command name in parentheses and may itself hold spaces or parentheses.
  // Cutting after the last ")" and the space behind it makes the first word read below field 3.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long user = 0, system = 0;
  // Counting from 3 keeps the numbering of the proc manual: 14 is user time and 15 system time,
  // both in clock ticks.
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) user = std::stol(field);
    if (i == 15) system = std::stol(field);
  }
  // Multiplying before the integer division keeps the fraction: 37 ticks at 100 a second give 370
  // ms, where dividing first would give 0.
  return std::chrono::milliseconds((user + system) * 1000 / ::sysconf(_SC_CLK_TCK));
}

void recording(const TempDir& dir, const std::string& id, const std::string& at, double duration) {
  Json meta = {{"id", id},          {"title", "Call " + id}, {"recorded_at", at},     {"duration", duration},
               {"source", "call"},  {"status", "done"},      {"kind", "conversation"}};
  dir.write("data/" + id + "/meta.json", meta.dump(1));
}

}  // namespace

TEST(CalendarStart, TheExportsAreLinkedAtTheirRealMomentsAndTheProgramIsIdleAfterwards) {
  TempDir dir;
  fs::path fixtures = fs::path(KAVRO_SOURCE_DIR) / "tests/platform/fixtures";
  fs::create_directories(dir / "home/calendars");
  // The copies lose their subfolder, so the event ids expected below begin with the bare file
  // name, as in "outlook.ics/".
  for (const char* name : {"exports/outlook.ics", "exports/google.ics", "exports/apple.ics",
                           "hostile/zone-dtstart-first.ics", "hostile/zone-every-minute-1601.ics",
                           "hostile/zone-every-second.ics"})
    fs::copy_file(fixtures / name, dir / "home/calendars" / fs::path(name).filename());
  struct Case {
    const char* id;
    const char* at;
    double duration;
    const char* event;  // none: no calendar.json
    const char* start;
    const char* end;
  };
  // Recording times carry their own offset and expected times are in UTC. The first call starts at
  // 14:02+01:00, which is 13:02Z, and its 3300 s end at 13:57Z, inside the event from 13:00Z to
  // 14:00Z. Both google.ics rows expect the same id, so only start and end tell those occurrences
  // apart.
  const std::vector<Case> cases = {
      {"20260120-140200", "2026-01-20T14:02:00+01:00", 3300,
       "outlook.ics/040000008200E00074C5B7101A82E0080000000010A1B2C3D4E5DB01000000000000000010000000AB12CD34EF56AB78CD90EF12AB34CD56",
       "2026-01-20T13:00:00Z", "2026-01-20T14:00:00Z"},
      {"20260401-090100", "2026-04-01T09:01:00+02:00", 1500,
       "outlook.ics/040000008200E00074C5B7101A82E0080000000030A1B2C3D4E5DB01000000000000000010000000CD34EF56AB78CD90EF12AB34CD56EF78",
       "2026-04-01T07:00:00Z", "2026-04-01T07:30:00Z"},
      {"20260714-100500", "2026-07-14T10:05:00+02:00", 3000,
       "outlook.ics/040000008200E00074C5B7101A82E0080000000020A1B2C3D4E5DB01000000000000000010000000BC23DE45FA67BC89DE01FA23BC45DE67",
       "2026-07-14T08:00:00Z", "2026-07-14T09:00:00Z"},
      {"20261026-100000", "2026-10-26T10:00:00+01:00", 3000, "google.ics/1ab2cd3ef4gh5ij6kl7mn8op9q@google.com",
       "2026-10-26T09:00:00Z", "2026-10-26T10:00:00Z"},
      {"20261028-140000", "2026-10-28T14:00:00+01:00", 3000, "google.ics/1ab2cd3ef4gh5ij6kl7mn8op9q@google.com",
       "2026-10-28T13:00:00Z", "2026-10-28T14:00:00Z"},
      {"20260309-150000", "2026-03-09T15:00:00+01:00", 900, "apple.ics/0F9E8D7C-6B5A-4938-2716-05F4E3D2C1B0",
       "2026-03-09T14:00:00Z", "2026-03-09T14:15:00Z"},
      {"20260720-210000", "2026-07-20T21:00:00+02:00", 4800, "apple.ics/A1B2C3D4-E5F6-4789-ABCD-EF0123456789",
       "2026-07-20T19:00:00Z", "2026-07-20T20:30:00Z"},
      // The Monday the series leaves out.
      {"20261019-100000", "2026-10-19T10:00:00+02:00", 3000, nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) recording(dir, c.id, c.at, c.duration);

  // KAVRO_SNAPSHOT is not passed here, unlike in start(). Los Angeles is nine hours from the first
  // recording's offset, so a time wrongly read in the local zone would show in the links.
  auto cmd = app_command(dir, {"--library", (dir / "data").string()}, {{"TZ", "America/Los_Angeles"}});
  cmd.out = process::Stdio::Null;
  // Errors go to a file, so the program can't stall on a full pipe while the test sleeps, and the
  // failure messages below can quote them.
  cmd.err = process::Stdio::Append;
  cmd.err_file = (dir / "app.err").string();
  auto child = process::Child::spawn(cmd);
  ASSERT_TRUE(child) << child.error().full();
  // Only existence is polled; the contents are compared after the wait. Rows without an event are
  // skipped, since waiting for their file would run into the deadline.
  auto linked = [&] {
    for (const Case& c : cases)
      if (c.event && !fs::exists(dir / "data" / c.id / "calendar.json")) return false;
    return true;
  };
  auto until = Clock::now() + std::chrono::seconds(30);
  while (!linked() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(linked()) << slurp(dir / "app.err");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    fs::path file = dir / "data" / c.id / "calendar.json";
    // Checked after the other links have appeared, because before the matching had run the file
    // would be absent anyway.
    if (!c.event) {
      EXPECT_FALSE(fs::exists(file));
      continue;
    }
    Json link = Json::parse(slurp(file));
    EXPECT_EQ(link["event_id"], c.event);
    EXPECT_EQ(link["start"], c.start);
    EXPECT_EQ(link["end"], c.end);
    EXPECT_EQ(link["chosen_by"], "auto");
  }
  // Idle once the links are written: the matching has ended, no read spins.
  std::chrono::milliseconds before = cpu_of(child->pid());
  // A single thread spinning through these 8 s would use about 8 s of CPU time, far over the 1 s
  // allowed. Taking the difference from before leaves out the cost of starting and matching.
  std::this_thread::sleep_for(std::chrono::seconds(8));
  std::chrono::milliseconds used = cpu_of(child->pid()) - before;
  EXPECT_LT(used, std::chrono::seconds(1)) << used.count() << " ms\n" << slurp(dir / "app.err");
  // A program that had already quit would use no CPU time either, so it must still be running for
  // the idle check to mean anything.
  EXPECT_FALSE(child->try_wait()) << slurp(dir / "app.err");
  child->kill(SIGTERM);
  // Waiting reaps the child before dir, declared earlier and so destroyed later, goes away.
  child->wait();
}
