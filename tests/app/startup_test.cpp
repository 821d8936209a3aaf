/*
 * Checks how start-up picks the library folder and reads its arguments, and what becomes of the
 * queue lock when the program ends. Some tests call the functions in this process; those for help,
 * wrong arguments, a failing window system and SIGTERM run the built program in a temporary folder
 * and judge it by exit code, output and files. The lock test sets the file's content and the state
 * in memory separately, so that each can disagree with the other.
 */
#include <sys/wait.h>

#include <unistd.h>

#include <csignal>
#include <map>
#include <cstdio>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/queue.h"
#include "app/startup.h"
#include "core/strings.h"
#include "tests/app/support/run_app.h"

namespace {

Prefs prefs_with(const char* json) { return Prefs::from_values(Json::parse(json)); }

}  // namespace

// The order of precedence is the last --library, then the environment's value, then the saved
// path, then `data` under KAVRO_HOME. An empty environment value or saved path counts as not given
// and falls through to the next, but an empty --library is taken as it stands.
TEST(Startup, LibraryFolderFromArgumentsEnvironmentAndPreferences) {
  Prefs none = prefs_with("{}");
  Prefs saved = prefs_with(R"({"libraryPath": "/saved"})");
  Prefs empty = prefs_with(R"({"libraryPath": ""})");
  EXPECT_EQ(*startup::named_library({"--library", "/a"}, nullptr, none), "/a");
  EXPECT_EQ(*startup::named_library({"--library", "/a", "--library", "/b"}, nullptr, none), "/b");
  EXPECT_EQ(*startup::named_library({"--library", "/a"}, "/env", saved), "/a");
  EXPECT_EQ(*startup::named_library({}, "/env", saved), "/env");
  EXPECT_EQ(*startup::named_library({}, "", saved), "/saved");
  EXPECT_EQ(*startup::named_library({"--library", ""}, nullptr, saved), "");
  // With no argument and both other sources empty, the default folder is derived from this
  // variable. It is unset again so that later tests in the process don't see it.
  setenv("KAVRO_HOME", "/khome", 1);
  EXPECT_EQ(*startup::named_library({}, "", empty), "/khome/data");
  unsetenv("KAVRO_HOME");

  auto only = startup::named_library({"--library"}, nullptr, none);
  ASSERT_FALSE(only);
  EXPECT_EQ(only.error().full(), "--library takes the library's folder");
  auto extra = startup::named_library({"--library", "/a", "more"}, nullptr, none);
  ASSERT_FALSE(extra);
  EXPECT_EQ(extra.error().full(), "Unknown argument \"more\". Usage: kavro-app [--library <dir>] [--hidden]");

  // --hidden stands anywhere, alone; it names no folder.
  EXPECT_EQ(*startup::library_folder({"--hidden", "--library", "/a"}, nullptr, none), "/a");
  EXPECT_EQ(*startup::library_folder({"--library", "/a", "--hidden"}, nullptr, none), "/a");
  EXPECT_EQ(*startup::library_folder({"--hidden"}, "/env", saved), "/env");
  struct Case {
    std::vector<std::string> args;
    bool hidden, help;
  };
  // The third case shows that --library takes the next word whatever it looks like: "--hidden"
  // becomes the folder's name and the flag stays false.
  for (const Case& c : {Case{{}, false, false}, Case{{"--hidden"}, true, false},
                        Case{{"--library", "--hidden"}, false, false},  // a folder named so
                        Case{{"--help"}, false, true}}) {
    auto got = startup::arguments(c.args);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->hidden, c.hidden);
    EXPECT_EQ(got->help, c.help);
  }
}

TEST(Startup, HelpNamesEveryArgument) {
  TempDir dir;
  AppRun help = run_app(dir, {"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.out, startup::kHelp);
  EXPECT_EQ(help.err, "");
  for (const char* arg : {"--library <dir>", "--hidden", "--help"}) EXPECT_NE(help.out.find(arg), std::string::npos) << arg;
  EXPECT_TRUE(help.out.starts_with("Usage: kavro-app [--library <dir>] [--hidden]\n"));
}

TEST(Startup, QuotedAndSnapshotMode) {
  EXPECT_EQ(strings::quoted("a\"b\\c\n\t"), R"("a\"b\\c\n\t")");
  // A control character without a short escape is written as its code in braces, while é, which is
  // not ASCII, stays as it is.
  EXPECT_EQ(strings::quoted("é\x01"), "\"é\\u{1}\"");
  EXPECT_TRUE(startup::snapshot_mode("/tmp/x"));
  EXPECT_FALSE(startup::snapshot_mode(""));
  EXPECT_FALSE(startup::snapshot_mode(nullptr));
  // These bytes are not valid UTF-8, and such a value counts as no snapshot mode although it is
  // not empty.
  EXPECT_FALSE(startup::snapshot_mode("\xff\xfe"));
}

TEST(Startup, WrongArgumentsEndWithTheFatalReport) {
  TempDir dir;
  AppRun bad = run_app(dir, {"--library", "/x", "extra"});
  EXPECT_EQ(bad.code, 1);
  EXPECT_EQ(bad.err, "Error: Unknown argument \"extra\". Usage: kavro-app [--library <dir>] [--hidden]\n");
  AppRun lone = run_app(dir, {"--library"});
  EXPECT_EQ(lone.code, 1);
  EXPECT_EQ(lone.err, "Error: --library takes the library's folder\n");
}

namespace {

// Every file below the folder with its bytes.
std::map<std::string, std::string> files_below(const std::filesystem::path& folder) {
  // Keyed by relative path in a sorted map, so two readings compare equal whatever order the
  // directory is walked in.
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (e.is_regular_file()) out[std::filesystem::relative(e.path(), folder).string()] = slurp(e.path());
  return out;
}

}  // namespace

TEST(Startup, AWindowSystemThatDoesNotStartIsReportedNotAborted) {
  TempDir dir;
  dir.write("data/.keep", "");
  // Another process's queue lock, and a recording: a start that fails before
  // the window exists takes, removes or rewrites none of them.
  dir.write("data/.queue.lock", "1\n");
  dir.write("data/20261230-093000/meta.json", R"({"id": "20261230-093000", "status": "waiting"})");
  auto before = files_below(dir / "data");
  // app_command puts this pair after its own "offscreen", so the test relies on the later value
  // winning.
  AppRun r = run_app(dir, {"--library", (dir / "data").string()}, {{"QT_QPA_PLATFORM", "no-such-platform"}});
  EXPECT_EQ(r.code, 1);  // an abort would give no exit code
  EXPECT_NE(r.err.find("Error: starting the window system\n\nCaused by:\n"), std::string::npos) << r.err;
  EXPECT_EQ(files_below(dir / "data"), before);
}

// The file goes only when both hold: the state in memory says ours, and the content is the exact
// line with this process's pid. With pid 123, "1230" must not match as a prefix, nor "123" alone
// on its line.
TEST(Startup, QuitGivesUpOnlyTheLockThisProcessTook) {
  TempDir dir;
  std::string mine = "{\"pid\":" + std::to_string(getpid()) + ",\"app\":\"kavro-app\"}\n";
  struct Case {
    bool locked;
    std::string content;
    bool removed;
  };
  const Case cases[] = {
      {true, mine, true},
      {true, "1\n", false},                    // another process took it since
      {false, mine, false},                    // this process never took it
      {true, std::to_string(getpid()) + "0", false},
      {true, std::to_string(getpid()) + "\n", false},  // not the lock's form
  };
  for (const auto& c : cases) {
    auto lock = dir.write("data/.queue.lock", c.content);
    {
      Queue q(dir / "data", 0);
      if (c.locked) q.lock = queue::LockState::ours();
      q.quit();
      EXPECT_EQ(!std::filesystem::exists(lock), c.removed) << c.content;
      q.quit();  // twice is harmless
    }
    if (!c.removed) {
      // Read after the block has closed, so the content has outlived two calls of quit and the
      // destructor.
      EXPECT_EQ(slurp(lock), c.content);
    }
  }
  // The destructor gives it up as quit does.
  auto lock = dir.write("data/.queue.lock", mine);
  {
    Queue q(dir / "data", 0);
    // quit is not called here; the closing brace below runs the destructor, which must remove the
    // file by itself.
    q.lock = queue::LockState::ours();
  }
  EXPECT_FALSE(std::filesystem::exists(lock));
}

namespace {

// Whether the process catches SIGTERM, from the SigCgt mask of /proc.
bool catches_sigterm(pid_t pid) {
  // A process that is already gone has no status file, which reads as not catching the signal.
  std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
  if (!f) return false;
  char line[256];
  unsigned long long mask = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "SigCgt: %llx", &mask) == 1) break;
  std::fclose(f);
  // Signal n is bit n - 1 of the mask: SIGTERM is 15 on Linux, so the bit tested is 0x4000.
  return mask & (1ull << (SIGTERM - 1));
}

}  // namespace

TEST(Startup, SigtermEndsTheProgramAsQuitDoes) {
  TempDir dir;
  dir.write("data/.keep", "");
  auto child = process::Child::spawn(app_command(dir, {"--library", (dir / "data").string()}));
  ASSERT_TRUE(child) << child.error().full();
  auto deadline = process::Clock::now() + std::chrono::seconds(30);
  // A SIGTERM sent before the handler is installed would kill the program by default action, so
  // the test polls until it is caught. The loop also ends when the child exits or 30 seconds pass,
  // and the assertion after it then fails.
  while (!catches_sigterm(child->pid()) && !child->try_wait() && process::Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(catches_sigterm(child->pid()));
  child->kill(SIGTERM);
  auto status = child->wait_until(process::Clock::now() + std::chrono::seconds(30));
  ASSERT_TRUE(status);
  std::string out, err;
  child->read_all(out, err);
  // A signal of 0 with code 0 means that the program returned normally instead of being killed by
  // SIGTERM.
  EXPECT_EQ(status->signal, 0) << err;
  EXPECT_EQ(status->code, 0) << err;
}
