// The built kavro-app starts the queue and runs a waiting recording through
// the pipeline command it finds in a checkout's build, then gives the lock up;
// two copies on one library hand the queue over when its holder dies.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>

#include <fmt/format.h>

#include "app/model/library_list.h"
#include "app/model/model_store.h"
#include "tests/app/support/run_app.h"
#include "tests/queue/fixture.h"
#include "tests/support/memos_fixture.h"

namespace fs = std::filesystem;

namespace {

// The queue waits for the speech models: every file at its length, sparse.
void use_models(const TempDir& dir) {
  fs::path models = dir / "models";
  for (const auto& f : models::files()) {
    fs::path p = models / f.folder / f.name;
    spit(p, "");
    ASSERT_EQ(::truncate(p.c_str(), static_cast<off_t>(f.size)), 0) << p;
  }
  ::setenv("KAVRO_MODELS", models.c_str(), 1);
}

// A home that is a checkout with the stand-in built in it; its library.
fs::path checkout_library(const TempDir& dir) {
  fs::path home = dir / "home";
  dir.write("home/Cargo.toml", "");
  fs::create_directories(home / "target/release");
  fs::copy_file(kStandIn, home / "target/release/kavro");
  return home / "data";
}

}  // namespace

TEST(AppRun, AWaitingRecordingIsProcessedAndTheLockGivenBackAtQuit) {
  TempDir dir;
  fs::path data = checkout_library(dir);
  fs::path source = dir.write("a.m4a", "audio");
  dir.write("home/data/r1/meta.json", waiting_json("r1", source));
  use_models(dir);
  auto child = process::Child::spawn(app_command(dir, {"--library", data.string()}));
  ASSERT_TRUE(child) << child.error().full();
  auto status = [&] {
    auto m = files::read<Json>(data / "r1/meta.json");
    return m && m->contains("status") ? (*m)["status"].get<std::string>() : std::string();
  };
  EXPECT_TRUE(eventually([&] { return status() == "done"; }, std::chrono::seconds(30))) << status();
  EXPECT_TRUE(fs::exists(data / ".queue.lock"));
  child->kill(SIGTERM);
  auto ended = child->wait_until(process::Clock::now() + std::chrono::seconds(30));
  ASSERT_TRUE(ended);
  std::string out, err;
  child->read_all(out, err);
  EXPECT_EQ(ended->code, 0) << err;
  EXPECT_FALSE(fs::exists(data / ".queue.lock"));
  EXPECT_NE(files::read_text(data / "r1/run.log").value_or("").find(" \u00b7 kavro "), std::string::npos);
}

TEST(AppRun, AFirstStartMakesTheLibraryFolderAndTakesTheLock) {
  TempDir dir;  // an empty home: no library folder yet
  use_models(dir);
  fs::path data = dir / "home/data";
  auto child = process::Child::spawn(app_command(dir, {}));
  ASSERT_TRUE(child) << child.error().full();
  EXPECT_TRUE(eventually([&] { return fs::exists(data / ".queue.lock"); }, std::chrono::seconds(30)));
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // a few heartbeats
  child->kill(SIGTERM);
  auto ended = child->wait_until(process::Clock::now() + std::chrono::seconds(30));
  ASSERT_TRUE(ended);
  std::string out, err;
  child->read_all(out, err);
  EXPECT_EQ(err.find("Could not take the queue's lock"), std::string::npos) << err;
  EXPECT_TRUE(fs::is_directory(data));
}

namespace {

// Lines of a run.log that tell runs apart: the queue's header and the
// stand-in's begin and end.
struct Runs {
  int headers = 0;
  int begun = 0;
  bool overlapped = false;
  bool open = false;
};

Runs runs_in(const fs::path& log) {
  Runs r;
  std::set<std::string> open;
  std::string text = files::read_text(log).value_or("");
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + at, end - at);
    at = end + 1;
    if (line.starts_with("== ")) {
      ++r.headers;
      r.overlapped |= !open.empty();
    } else if (line.starts_with("stand-in begins ")) {
      ++r.begun;
      r.overlapped |= !open.empty();
      open.insert(std::string(line.substr(16)));
    } else if (line.starts_with("stand-in ends ")) {
      open.erase(std::string(line.substr(14)));
    }
  }
  r.open = !open.empty();
  return r;
}

using memos_fixture::silence;
using memos_fixture::stamp_ago;

// A library beside a checkout's stand-in pipeline, models in place, and
// Sound Recorder's folder with today's memo, a short one, yesterday's and
// an empty one; the program runs outside snapshot mode.
struct MemosRun {
  TempDir dir;
  fs::path data = dir / "home/data", memos = dir / "xdg/org.gnome.SoundRecorder";
  std::string today = stamp_ago(3) + " today.ogg";

  explicit MemosRun(const std::string& settings) {
    dir.write("home/Cargo.toml", "");
    fs::create_directories(dir / "home/target/release");
    fs::copy_file(kStandIn, dir / "home/target/release/kavro");
    fs::create_directories(data);
    use_models(dir);
    dir.write("settings.json", settings);
    silence(memos / today, 61);
    silence(memos / (stamp_ago(2) + " short.opus"), 30);
    silence(memos / (stamp_ago(86400 + 7200) + " yesterday.flac"), 61);
    spit(memos / (stamp_ago(1) + " empty.wav"), "");
  }
  std::vector<Recording> recordings() const { return library::load(data); }
  Json settings() const { return files::read<Json>(dir / "settings.json").value_or(Json()); }
};

void quit(process::Child& child) {
  child.kill(SIGTERM);
  auto ended = child.wait_until(process::Clock::now() + std::chrono::seconds(30));
  ASSERT_TRUE(ended);
  std::string out, err;
  child.read_all(out, err);
  EXPECT_EQ(ended->code, 0) << err;
}

}  // namespace

// Two copies on one library; the one that holds the queue is killed with
// SIGKILL while its pipeline works (the pipeline lives on), round after
// round. The other takes the queue over and must not start that recording
// again while it runs.
TEST(AppRun, AKilledHoldersRunIsNeverStartedAgainByTheCopyThatTakesOver) {
  TempDir dir;
  fs::path data = checkout_library(dir);
  constexpr int kRecordings = 6;
  auto id = [](int i) { return fmt::format("r{}", i); };
  for (int i = 0; i < kRecordings; ++i) {
    fs::path source = dir.write(fmt::format("{}.m4a", id(i)), "audio");
    dir.write(fmt::format("home/data/{}/meta.json", id(i)),
              waiting_json(id(i), source, fmt::format("2026-12-31T10:0{}:00+01:00", i)));
  }
  use_models(dir);
  // Each run: "processing" at once, then 1.2 s before its steps.
  std::vector<std::pair<std::string, std::string>> env = {
      {"KAVRO_STAND_IN_TRACE", "1"}, {"KAVRO_STAND_IN_FIRST_MS", "1200"}, {"KAVRO_STAND_IN_STEP_MS", "20"}};
  auto start = [&] {
    process::Command cmd = app_command(dir, {"--library", data.string()}, env);
    cmd.out = cmd.err = process::Stdio::Null;
    auto child = process::Child::spawn(cmd);
    EXPECT_TRUE(child) << child.error().full();
    return std::move(*child);
  };
  auto headers = [&] {
    int n = 0;
    for (int i = 0; i < kRecordings; ++i) n += runs_in(data / id(i) / "run.log").headers;
    return n;
  };
  auto status = [&](int i) {
    auto m = files::read<Json>(data / id(i) / "meta.json");
    return m && m->contains("status") ? (*m)["status"].get<std::string>() : std::string();
  };
  auto all_done = [&] {
    for (int i = 0; i < kRecordings; ++i)
      if (status(i) != "done") return false;
    return true;
  };
  auto holder = [&]() -> pid_t {
    auto lock = files::read<Json>(data / ".queue.lock");
    return lock && lock->contains("pid") ? (*lock)["pid"].get<pid_t>() : 0;
  };

  int kills = 0;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (int round = 0; round < 6 && std::chrono::steady_clock::now() < until && !all_done(); ++round) {
    int before = headers();
    std::vector<process::Child> copies;
    copies.push_back(start());
    copies.push_back(start());
    // Whichever holds the queue launches at once; it dies mid-run.
    if (eventually([&] { return headers() > before; }, std::chrono::seconds(8))) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300 + 150 * (round % 4)));
      pid_t pid = holder();
      for (auto& c : copies)
        if (c.pid() == pid) {
          c.kill(SIGKILL);
          c.wait();
          ++kills;
        }
      // The other takes the lock over at its next heartbeat.
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    }
    for (auto& c : copies)
      if (!c.reaped()) c.kill_and_wait();
  }
  EXPECT_GE(kills, 3);
  // One copy finishes what is left, runs that outlived their copy included.
  auto last = start();
  EXPECT_TRUE(eventually(all_done, std::chrono::seconds(25)));
  // Each is filed once its run ended, also one that outlived its copy.
  auto filed = [&](int i) {
    auto state = files::read<Json>(data / id(i) / "state.json");
    return state && state->contains("filed_by");
  };
  EXPECT_TRUE(eventually([&] {
    for (int i = 0; i < kRecordings; ++i)
      if (!filed(i)) return false;
    return true;
  }, std::chrono::seconds(5)));
  last.kill(SIGTERM);
  EXPECT_TRUE(last.wait_until(process::Clock::now() + std::chrono::seconds(20)));

  int begun = 0;
  for (int i = 0; i < kRecordings; ++i) {
    SCOPED_TRACE(id(i));
    Runs r = runs_in(data / id(i) / "run.log");
    EXPECT_FALSE(r.overlapped) << files::read_text(data / id(i) / "run.log").value_or("");
    EXPECT_FALSE(r.open);
    EXPECT_EQ(r.begun, 1);  // every run ends done: none is needed twice
    EXPECT_EQ(status(i), "done");
    EXPECT_TRUE(filed(i));
    begun += r.begun;
  }
  std::printf("%d kills, %d runs for %d recordings\n", kills, begun, kRecordings);
}

TEST(AppRun, TodaysMemoComesInByItselfAndIsProcessed) {
  MemosRun run(R"({"minMinutes": 1})");
  auto child = process::Child::spawn(app_command(run.dir, {"--library", run.data.string()}));
  ASSERT_TRUE(child) << child.error().full();
  // Taken once its size stood still 60 s, then run by the pipeline.
  auto done = [&] {
    auto recs = run.recordings();
    return recs.size() == 1 && Recording::run_state(recs[0]) == RunState::Done;
  };
  EXPECT_TRUE(eventually(done, std::chrono::seconds(150)));
  std::this_thread::sleep_for(std::chrono::seconds(6));  // one more scan
  auto recs = run.recordings();
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(fs::path(recs[0].meta.source_path.value_or("")).filename(), run.today);
  EXPECT_EQ(recs[0].meta.source.value_or(""), "iphone");
  EXPECT_TRUE(run.settings().contains("autoSince")) << run.settings().dump();
  quit(*child);
}

TEST(AppRun, WithIntakeOffNothingComesInAndNoStartIsWritten) {
  MemosRun run(R"({"minMinutes": 1, "autoProcess": false})");
  auto child = process::Child::spawn(app_command(run.dir, {"--library", run.data.string()}));
  ASSERT_TRUE(child) << child.error().full();
  EXPECT_TRUE(eventually([&] { return fs::exists(run.data / ".queue.lock"); }, std::chrono::seconds(30)));
  std::this_thread::sleep_for(std::chrono::seconds(70));
  EXPECT_TRUE(run.recordings().empty());
  EXPECT_FALSE(run.settings().contains("autoSince")) << run.settings().dump();
  quit(*child);
}

namespace {

// Whether a pipeline command for the recording runs on this library: its
// command line says `kavro … --id <id>`, its environment names the library.
bool command_runs(const fs::path& library, const std::string& id) {
  for (const auto& e : fs::directory_iterator("/proc")) {
    std::string name = e.path().filename().string();
    if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) continue;
    auto line = queue::command_line(std::stoi(name));
    if (!line || !recording::shows_pipeline(*line, id)) continue;
    auto env = queue::environment(std::stoi(name)).value_or(std::vector<std::string>());
    if (std::find(env.begin(), env.end(), "KAVRO_LIBRARY=" + library.string()) != env.end()) return true;
  }
  return false;
}

struct Takeover {
  int start_ms;  // the command's wait before anything
  int restart_ms;  // the same copy started again this long after, else (-1) a second copy takes over
  bool restart() const { return restart_ms >= 0; }
};

void PrintTo(const Takeover& t, std::ostream* os) {
  *os << t.start_ms << " ms";
  if (t.restart()) *os << ", restarted after " << t.restart_ms << " ms";
}

class SlowCommand : public ::testing::TestWithParam<Takeover> {};

}  // namespace

// Two recordings wait; the copy that holds the queue launches r0 and is
// killed with SIGKILL soon after, before its command (slow to start, as a
// real one is) writes anything. The copy that takes the queue over, or the
// same copy started again, follows that run and files it; r0 runs once.
TEST_P(SlowCommand, AKilledHoldersRunIsFollowedAndFiledNeverStartedTwice) {
  const Takeover t = GetParam();
  TempDir dir;
  fs::path data = checkout_library(dir);
  for (int i = 0; i < 2; ++i) {
    std::string id = fmt::format("r{}", i);
    dir.write(fmt::format("home/data/{}/meta.json", id),
              waiting_json(id, dir.write(id + ".m4a", "audio"), fmt::format("2026-12-31T10:0{}:00+01:00", i)));
  }
  use_models(dir);
  int copies = 0;
  // Each copy its own data and runtime folders; one home and one settings file.
  auto start = [&] {
    process::Command cmd = app_command(dir, {"--library", data.string()},
                                       {{"KAVRO_STAND_IN_TRACE", "1"},
                                        {"KAVRO_STAND_IN_START_MS", std::to_string(t.start_ms)},
                                        {"KAVRO_STAND_IN_STEP_MS", "20"}});
    fs::path runtime = dir / fmt::format("runtime-{}", ++copies);
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    for (auto& [name, value] : cmd.set) {
      if (name == "XDG_RUNTIME_DIR") value = runtime.string();
      if (name == "XDG_DATA_HOME") value = (dir / fmt::format("xdg-{}", copies)).string();
    }
    cmd.out = cmd.err = process::Stdio::Null;
    auto child = process::Child::spawn(cmd);
    EXPECT_TRUE(child) << child.error().full();
    return std::move(*child);
  };
  auto status = [&](const char* id) {
    auto m = files::read<Json>(data / id / "meta.json");
    return m && m->contains("status") ? (*m)["status"].get<std::string>() : std::string();
  };
  std::vector<process::Child> running;
  running.push_back(start());
  if (!t.restart()) running.push_back(start());
  // Killed 0.3 s after its command for r0 exists, long before it writes.
  ASSERT_TRUE(eventually([&] { return command_runs(data, "r0"); }, std::chrono::seconds(20)));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  auto lock = files::read<Json>(data / ".queue.lock");
  ASSERT_TRUE(lock && lock->contains("pid"));
  pid_t holder = (*lock)["pid"].get<pid_t>();
  if (t.start_ms >= 1000) {
    EXPECT_EQ(status("r0"), "waiting");
  }
  for (auto it = running.begin(); it != running.end(); ++it) {
    if (it->pid() == holder) {
      it->kill(SIGKILL);
      it->wait();
      running.erase(it);
      break;
    }
  }
  ASSERT_EQ(running.size(), t.restart() ? 0u : 1u) << "the holder was not one of the copies";
  if (t.restart()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(t.restart_ms));
    running.push_back(start());
  }
  EXPECT_TRUE(eventually([&] { return status("r0") == "done" && status("r1") == "done"; }, std::chrono::seconds(25)))
      << status("r0") << " " << status("r1");
  EXPECT_TRUE(eventually([&] { return fs::exists(data / "r0/state.json"); }, std::chrono::seconds(5)))
      << "the run that outlived its copy was not filed";
  for (auto& c : running) quit(c);
  for (const char* id : {"r0", "r1"}) {
    SCOPED_TRACE(id);
    Runs r = runs_in(data / id / "run.log");
    EXPECT_EQ(r.headers, 1) << files::read_text(data / id / "run.log").value_or("");
    EXPECT_EQ(r.begun, 1);
    EXPECT_FALSE(r.overlapped);
  }
}

INSTANTIATE_TEST_SUITE_P(Waits, SlowCommand,
                         ::testing::Values(Takeover{500, -1}, Takeover{1000, -1}, Takeover{3000, -1},
                                           Takeover{5000, -1}, Takeover{1000, 200}, Takeover{3000, 2500}),
                         [](const auto& info) {
                           const Takeover& t = info.param;
                           return t.restart() ? fmt::format("{}msRestartedAfter{}ms", t.start_ms, t.restart_ms)
                                              : fmt::format("{}msTakenOver", t.start_ms);
                         });

namespace {

struct Named {
  const char* name;  // the library's folder in the home
  bool relative;     // given relative to the working folder
};

void PrintTo(const Named& n, std::ostream* os) { *os << n.name << (n.relative ? ", relative" : ""); }

class AnyLibrary : public ::testing::TestWithParam<Named> {};

}  // namespace

// A library of any name, given by an absolute or a relative path: its
// recording is processed by the pipeline command, which is given the
// library's absolute folder.
TEST_P(AnyLibrary, ARecordingIsProcessedAndTheCommandGetsTheAbsoluteLibrary) {
  const Named n = GetParam();
  TempDir dir;
  fs::path home = checkout_library(dir).parent_path();
  fs::path library = home / n.name;
  fs::path source = dir.write("a.m4a", "audio");
  spit(library / "r1/meta.json", waiting_json("r1", source));
  use_models(dir);
  process::Command cmd = app_command(dir, {"--library", n.relative ? std::string(n.name) : library.string()});
  cmd.cwd = home.string();
  cmd.out = cmd.err = process::Stdio::Null;
  auto child = process::Child::spawn(cmd);
  ASSERT_TRUE(child) << child.error().full();
  auto meta = [&] { return files::read<Json>(library / "r1/meta.json").value_or(Json::object()); };
  EXPECT_TRUE(eventually([&] { return meta().value("status", "") == "done"; }, std::chrono::seconds(30))) << meta().dump();
  quit(*child);
  Json seen = files::read<Json>(library / "r1/seen.json").value_or(Json::object());
  EXPECT_EQ(seen.value("KAVRO_LIBRARY", ""), library.string()) << seen.dump();
  EXPECT_EQ(seen.value("KAVRO_HOME", ""), home.string());
  EXPECT_EQ(seen.value("cwd", ""), home.string());
  EXPECT_FALSE(fs::exists(library / n.name));
}

INSTANTIATE_TEST_SUITE_P(Names, AnyLibrary,
                         ::testing::Values(Named{"data", false}, Named{"data", true}, Named{"Meetings 2027", false},
                                           Named{"Meetings 2027", true}),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           std::erase(name, ' ');
                           return name + (info.param.relative ? "Relative" : "Absolute");
                         });
