// The automatic intake of new memos over a real Sound Recorder folder of
// ffmpeg-made audio (and a real CloudRecordings.db), with the heartbeat's
// clock driven by the test: what is taken, when, and only once.
#include <sys/stat.h>

#include <cmath>
#include <ctime>
#include <functional>
#include <set>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/model/prefs.h"
#include "app/model/queue_intake.h"
#include "app/queue_heartbeat.h"
#include "core/path_key.h"
#include "core/process.h"
#include "tests/queue/fixture.h"
#include "tests/support/memos_fixture.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using memos_fixture::sql;
using memos_fixture::stamp_ago;

void audio(const fs::path& file, double seconds) { memos_fixture::silence(file, seconds); }
std::string stamp(std::time_t ago) { return stamp_ago(ago); }

// A library, Sound Recorder's folder under a private XDG_DATA_HOME, the
// preferences in a private settings.json, and a clock the test moves.
struct Memos : ::testing::Test {
  Home h;
  fs::path folder = h.home() / "xdg/org.gnome.SoundRecorder";
  fs::path settings = h.home() / "settings.json";
  std::unique_ptr<Queue> q = h.queue();
  queue::Clock::time_point now = queue::Clock::now();
  Prefs prefs;

  Memos() {
    ::setenv("XDG_DATA_HOME", (h.home() / "xdg").c_str(), 1);
    ::setenv("KAVRO_PREFS", settings.c_str(), 1);
    ::unsetenv("KAVRO_SNAPSHOT");
    fs::create_directories(folder);
    prefs.set("minMinutes", 1);
    q->clock = [this] { return now; };
  }
  ~Memos() override {
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("KAVRO_PREFS");
  }
  // One heartbeat's queue steps with the intake, after `later` on the clock;
  // what the intake changed. The lengths asked for are read before the next.
  // The database is read first, as it is between two beats.
  queue::Changed beat(std::chrono::seconds later = 0s, const queue::PrefsWriter& save = queue::write_prefs) {
    now += later;
    auto recs = h.load();
    queue::Changed taken;
    q->database.rows(folder);
    q->database.settle();
    queue_heartbeat::queue_steps(*q, recs, [&] { return taken = q->scan_voice_memos(recs, prefs, save); });
    q->lengths.settle();
    return taken;
  }
  std::vector<std::string> sources() const {
    std::vector<std::string> out;
    for (const Recording& r : h.load()) out.push_back(fs::path(r.meta.source_path.value_or("")).filename().string());
    return out;
  }
  std::optional<std::string> saved_since() const {
    auto read = files::read_optional<Json>(settings);
    if (!read || !*read || !(*read)->contains("autoSince")) return std::nullopt;
    return (**read)["autoSince"].get<std::string>();
  }
};

}  // namespace

TEST_F(Memos, TakesTodaysMemoOnceItsSizeStoodStillAMinute) {
  std::string today = stamp(2), yesterday = stamp(86400 + 3600);
  audio(folder / (today + " today.ogg"), 61);
  audio(folder / (today + " short.opus"), 30);           // under minMinutes
  audio(folder / (yesterday + " yesterday.flac"), 61);   // before autoSince
  spit(folder / (today + " empty.wav"), "");             // no audio here
  spit(folder / "notes.txt", "not audio");
  ASSERT_EQ(::mkfifo((folder / (today + " pipe.m4a")).c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", folder / (today + " zero.m4a"));
  // The database knows the link: its length alone would let it in.
  sql(folder / "CloudRecordings.db",
      "create table ZCLOUDRECORDING (ZPATH, ZDATE, ZDURATION);"
      "insert into ZCLOUDRECORDING values ('" + today + " zero.m4a', " +
          std::to_string(double(std::time(nullptr)) - 978307200.0) + ", 100);");

  EXPECT_TRUE(beat().empty());
  // autoSince is today's midnight, written once.
  auto since = saved_since();
  ASSERT_TRUE(since);
  EXPECT_EQ(*since, queue::midnight_text(std::time(nullptr)));
  EXPECT_EQ(prefs.auto_since, since);
  EXPECT_EQ(q->memos_seen.size(), 6u);  // every audio name, the FIFO and the link too

  // Not before 60 s of the same size, and at most every 5 s.
  EXPECT_TRUE(beat(30s).empty());
  EXPECT_TRUE(beat(29s).empty());
  auto last = q->last_scan;
  EXPECT_TRUE(beat(2s).empty());
  EXPECT_EQ(q->last_scan, last);
  auto taken = beat(3s);
  EXPECT_TRUE(taken.all);
  EXPECT_THAT(sources(), ::testing::ElementsAre(today + " today.ogg"));
  auto recs = h.load();
  ASSERT_EQ(recs.size(), 1u);
  Json meta = h.read_meta(recs[0].meta.id);
  EXPECT_EQ(meta["source"], "iphone");
  EXPECT_EQ(meta["status"], "waiting");
  EXPECT_NEAR(meta["duration"].get<double>(), 61, 0.2);

  // Taken once: not by the next scans, nor after a restart.
  EXPECT_TRUE(beat(10s).empty());
  q = h.queue();
  q->clock = [this] { return now; };
  EXPECT_TRUE(beat().empty());
  EXPECT_TRUE(beat(61s).empty());
  EXPECT_EQ(h.load().size(), 1u);
  EXPECT_EQ(saved_since(), since);
}

TEST_F(Memos, AMemoThatGrowsWaitsForItsSizeToStandStill) {
  fs::path memo = folder / (stamp(1) + " growing.ogg");
  audio(memo, 61);
  beat();
  beat(30s);
  audio(memo, 62);  // rewritten bigger 30 s after it was first seen
  EXPECT_TRUE(beat(31s).empty());
  EXPECT_TRUE(beat(55s).empty());
  EXPECT_TRUE(beat(5s).all);
  EXPECT_EQ(h.load().size(), 1u);
}

// The size is looked at again just before the add: a memo that grew after
// the listing (here while autoSince is written) waits for a still minute.
TEST_F(Memos, AMemoGrownAfterTheListingIsNotTaken) {
  fs::path memo = folder / (stamp(1) + " growing.ogg");
  audio(memo, 61);
  beat();
  prefs.auto_since.reset();
  auto grow = [&](Prefs& p, const prefs::Change& change) {
    audio(memo, 62);
    return queue::write_prefs(p, change);
  };
  EXPECT_TRUE(beat(61s, grow).empty());
  EXPECT_TRUE(h.load().empty());
  EXPECT_TRUE(beat(5s).empty());  // its new size, listed now, is a new start
  EXPECT_TRUE(beat(55s).empty());
  EXPECT_TRUE(beat(6s).all);
  EXPECT_EQ(h.load().size(), 1u);
}

// What the folder holds beside the memos never holds the heartbeat: a
// database that is a FIFO, a link to a device, an endless view, or rows
// past a bound is left out with one line, and the memos are still taken
// with the lengths of their audio.
TEST_F(Memos, AHostileDatabaseIsLeftOutAndTheMemosBesideItAreTaken) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    const char* said;
  } cases[] = {
      {"a FIFO", [](const fs::path& db) { ASSERT_EQ(::mkfifo(db.c_str(), 0644), 0); }, "it is not a regular file"},
      {"a link to a device", [](const fs::path& db) { fs::create_symlink("/dev/zero", db); },
       "it is not a regular file"},
      {"an endless view",
       [](const fs::path& db) {
         sql(db, memos_fixture::kEndlessView);
       },
       "ZCLOUDRECORDING is a view, not a table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator(folder)) fs::remove_all(e.path());
    for (const Recording& r : h.load()) fs::remove_all(r.folder);
    q = h.queue();
    q->clock = [this] { return now; };
    std::string beside = stamp(1) + " beside.ogg";
    audio(folder / beside, 61);
    c.make(folder / "CloudRecordings.db");
    ::testing::internal::CaptureStderr();
    auto began = std::chrono::steady_clock::now();
    beat();
    EXPECT_TRUE(beat(61s).all);
    beat(5s);
    EXPECT_LT(std::chrono::steady_clock::now() - began, 5s);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, fmt::format("Left out the database {}: {}\n", (folder / "CloudRecordings.db").string(), c.said));
    EXPECT_THAT(sources(), ::testing::ElementsAre(beside));
  }
}

// Two names that differ only in bytes that are not UTF-8 are two memos:
// each is taken, under a key that keeps its bytes; the pipeline is handed
// the file itself.
TEST_F(Memos, NamesThatDifferOnlyInBytesThatAreNotUtf8AreTakenEach) {
  std::string day = stamp(1);
  audio(folder / (day + " good.ogg"), 61);
  fs::copy_file(folder / (day + " good.ogg"), folder / (day + " \xff\xfe bad.ogg"));
  fs::copy_file(folder / (day + " good.ogg"), folder / (day + " \xfe\xff bad.ogg"));
  beat();
  EXPECT_TRUE(beat(61s).all);
  auto recs = h.load();
  ASSERT_EQ(recs.size(), 3u);
  std::set<std::string> keys;
  for (const Recording& r : recs) {
    ASSERT_TRUE(r.meta.source_path);
    keys.insert(std::string(*r.meta.source_path));
    EXPECT_TRUE(fs::exists(path_key::file(*r.meta.source_path))) << *r.meta.source_path;
  }
  std::string real = fs::canonical(folder).string() + "/" + day;
  EXPECT_EQ(keys, (std::set<std::string>{real + " good.ogg", real + " \\xFF\\xFE bad.ogg",
                                         real + " \\xFE\\xFF bad.ogg"}));
  EXPECT_TRUE(beat(61s).empty());
}

TEST_F(Memos, IntakeOffTakesNothingAndWritesNoStart) {
  audio(folder / (stamp(1) + " today.ogg"), 61);
  prefs.set("autoProcess", false);
  beat();
  EXPECT_TRUE(beat(61s).empty());
  EXPECT_TRUE(h.load().empty());
  EXPECT_EQ(saved_since(), std::nullopt);
  EXPECT_EQ(prefs.auto_since, std::nullopt);
  EXPECT_EQ(q->memos_seen.size(), 1u);  // noted all the same

  // A start that does not read takes nothing either.
  prefs.set("autoProcess", true);
  prefs.set("autoSince", "yesterday");
  EXPECT_TRUE(beat(61s).empty());
  EXPECT_TRUE(h.load().empty());
}

TEST_F(Memos, AFailedAddIsSaidOnceAndTriedAgainAtTheNextScan) {
  audio(folder / (stamp(1) + " blocked.ogg"), 61);
  // A library below a plain file: no recording folder can be made in it.
  fs::path blocker = h.home() / "blocker", library = blocker / "data";
  spit(blocker, "in the way");
  q = std::make_unique<Queue>(library, 0);
  q->shell.clear();
  q->lock = queue::LockState::ours();
  q->clock = [this] { return now; };
  beat();
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(beat(61s).all);
  beat(5s);
  beat(5s);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_THAT(err, ::testing::StartsWith("Could not add "));
  fs::remove(blocker);
  fs::create_directories(library);
  EXPECT_TRUE(beat(5s).all);
  EXPECT_EQ(queue::folder_count(library), 1u);
}

TEST_F(Memos, NoFolderOrNoLockTakesNothing) {
  audio(folder / (stamp(1) + " today.ogg"), 61);
  fs::rename(folder, h.home() / "elsewhere");
  beat();
  EXPECT_TRUE(beat(61s).empty());
  EXPECT_TRUE(q->memos_seen.empty());
  fs::rename(h.home() / "elsewhere", folder);
  q->lock = {};
  beat(5s);
  EXPECT_TRUE(beat(61s).empty());
  EXPECT_TRUE(q->memos_seen.empty());
}

TEST(MemoEligibility, LengthPlaceDateAndSkippedSources) {
  TempDir dir;
  fs::path file = dir.write("m.ogg", "audio");
  voice_memos::When start{2027, 1, 1, 0, 0, 0, 0};
  VoiceMemo base{.duration = 120, .path = file, .size = 5, .recorded = {2027, 1, 1, 9, 0, 0, 0}, .local = true,
                 .regular = true, .source = {}};
  struct Case {
    const char* what;
    VoiceMemo m;
    std::set<std::string> skipped;
    bool eligible;
  };
  auto with = [&](auto change) {
    VoiceMemo m = base;
    change(m);
    return m;
  };
  const Case cases[] = {
      {"today, two minutes", base, {}, true},
      {"exactly the minimum", with([](VoiceMemo& m) { m.duration = 120; }), {}, true},
      {"a second short", with([](VoiceMemo& m) { m.duration = 119.9; }), {}, false},
      {"no length", with([](VoiceMemo& m) { m.duration.reset(); }), {}, false},
      {"empty file", with([](VoiceMemo& m) { m.local = false; }), {}, false},
      {"no regular file", with([](VoiceMemo& m) { m.regular = false; }), {}, false},
      {"at the start", with([&](VoiceMemo& m) { m.recorded = start; }), {}, true},
      {"before the start", with([](VoiceMemo& m) { m.recorded = {2026, 12, 31, 23, 59, 59, 0}; }), {}, false},
      {"skipped", base, {voice_memos::source_path(file)}, false},
      {"a week long", with([](VoiceMemo& m) { m.duration = voice_memos::kLongest; }), {}, true},
      {"past a week", with([](VoiceMemo& m) { m.duration = voice_memos::kLongest + 1; }), {}, false},
      {"1e300 s", with([](VoiceMemo& m) { m.duration = 1e300; }), {}, false},
      {"infinite", with([](VoiceMemo& m) { m.duration = HUGE_VAL; }), {}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(queue::is_eligible(c.m, start, 2, c.skipped), c.eligible) << c.what;
}

TEST(MemoEligibility, TheStartIsTodaysMidnightInUtc) {
  ::setenv("TZ", "Europe/Paris", 1);
  ::tzset();
  // 2027-01-01 15:00 in Paris: midnight was 23:00 UTC the day before.
  EXPECT_EQ(queue::midnight_text(1798812000), "2026-12-31T23:00:00Z");
  auto read = queue::since("2026-12-31T23:00:00Z");
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, (voice_memos::When{2027, 1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(queue::since("not a date"), std::nullopt);
  // Santiago: 2024-09-08 has no midnight (clocks went from 00:00 to 01:00).
  ::setenv("TZ", "America/Santiago", 1);
  ::tzset();
  std::time_t noon = 1725807600;  // 2024-09-08 12:00 local (15:00 UTC)
  EXPECT_EQ(queue::midnight_text(noon), "2024-09-08T15:00:00Z");
  ::setenv("TZ", "Europe/Paris", 1);
  ::tzset();
}
