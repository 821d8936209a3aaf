// The companions read the library the window shows: a library not named
// "data" gets the recordings of kavro-import as the app starts it, and
// kavro-mcp started as the registration says lists them.
#include <gtest/gtest.h>

#include <chrono>

#include "app/imports.h"
#include "app/mcp_access.h"
#include "app/presenters/claude.h"
#include "app/presenters/settings.h"
#include "tests/app/support/app_fixture.h"
#include "core/json.h"
#include "core/paths.h"
#include "core/process.h"
#include "tests/core/wispr_fixture.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr const char* kBin = KAVRO_BINARY_DIR "/bin";

// kavro-mcp as Claude starts it: the registered command, its variables,
// nothing of this process's KAVRO_ ones; the cards of list_recordings.
Json listed_by(const std::string& program, const fs::path& home, const claude_access::Environment& env) {
  process::Command c(program);
  c.clear_env = true;
  c.set = {{"HOME", home.string()}, {"XDG_DATA_HOME", (home / ".local/share").string()}, {"PATH", "/usr/bin:/bin"}};
  c.set.insert(c.set.end(), env.begin(), env.end());
  c.in = c.out = c.err = process::Stdio::Pipe;
  auto out = process::run(
      c, R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"list_recordings","arguments":{}}})" "\n", 30s);
  EXPECT_TRUE(out);
  auto reply = json::parse(out->out);
  EXPECT_TRUE(reply) << out->out;
  auto cards = json::parse((*reply)["result"]["content"][0]["text"].get<std::string>());
  return cards ? *cards : Json();
}

// A private home with Wispr Flow's data, and the environment put back after.
struct Companions : ::testing::Test {
  TempDir dir;
  fs::path home = dir / "home", library = dir / "Meetings 2027";
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;

  Companions() {
    for (const char* n : {"HOME", "XDG_DATA_HOME", "KAVRO_HOME", "KAVRO_LIBRARY", "KAVRO_PREFS"}) {
      const char* v = std::getenv(n);
      saved.emplace_back(n, v ? std::optional<std::string>(v) : std::nullopt);
    }
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    ::unsetenv("KAVRO_HOME");
    ::unsetenv("KAVRO_LIBRARY");
    ::unsetenv("KAVRO_PREFS");
    fs::create_directories(library);
    fs::path wispr = home / "Library/Application Support/Wispr Flow";
    wispr_fixture::database(wispr, {{"m1", "'Budget', '2027-01-01 09:00:00 +0000', 1000, null, null, null"}});
    wispr_fixture::audio(wispr, "m1", std::chrono::system_clock::now() - 1h);
  }
  ~Companions() override {
    for (auto& [n, v] : saved) v ? ::setenv(n.c_str(), v->c_str(), 1) : ::unsetenv(n.c_str());
  }

  Json list_recordings(const claude_access::Environment& env) {
    return listed_by(std::string(kBin) + "/kavro-mcp", home, env);
  }
};

}  // namespace

TEST_F(Companions, AnImportLandsInTheChosenLibraryAndClaudeReadsIt) {
  auto outcome = importers::run(library, fs::path(kBin) / "kavro-import", importers::Source::Wispr, std::nullopt);
  ASSERT_FALSE(outcome.error) << *outcome.error;
  ASSERT_EQ(outcome.imported.size(), 1u);
  const std::string id = outcome.imported[0];
  EXPECT_TRUE(fs::exists(library / id / "meta.json")) << [&] {
    std::string all;
    for (const auto& e : fs::recursive_directory_iterator(dir.path())) all += e.path().string() + "\n";
    return all;
  }();
  EXPECT_FALSE(fs::exists(dir / "data"));

  auto env = mcp_access::mcp_environment(library);
  ASSERT_EQ(env.size(), 1u);
  EXPECT_EQ(env[0].first, "KAVRO_LIBRARY");
  Json cards = list_recordings(env);
  ASSERT_TRUE(cards.is_array()) << cards.dump();
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards[0]["id"], id);
  // Without the variable it reads the default library, which is empty...
  EXPECT_EQ(list_recordings({}).dump().find(id), std::string::npos);
  // ...unless the settings name the library, as the settings window saves it.
  spit(home / ".local/share/kavro/settings.json", Json{{"libraryPath", library.string()}}.dump());
  EXPECT_NE(list_recordings({}).dump().find(id), std::string::npos);
}

TEST_F(Companions, TheDefaultLibraryAddsNoVariable) {
  fs::path fallback = home / ".local/share/kavro/data";
  EXPECT_EQ(library::default_data_folder(), fallback);
  EXPECT_TRUE(mcp_access::mcp_environment(fallback).empty());
  EXPECT_TRUE(mcp_access::mcp_environment(home / ".local/share/kavro/./data/").empty());
  EXPECT_FALSE(mcp_access::mcp_environment(library).empty());
}

TEST_F(Companions, TheRegistrationCarriesTheLibrary) {
  claude_access::Environment env{{"KAVRO_LIBRARY", library.string()}};
  EXPECT_EQ(claude_access::mcp_add({"/k/kavro-mcp"}, env),
            (std::vector<std::string>{"mcp", "add", "--scope", "user", "kavro", "-e", "KAVRO_LIBRARY=" + library.string(),
                                      "--", "/k/kavro-mcp"}));
  auto text = claude_access::edit_desktop_config(R"({"mcpServers":{"other":{}}})", {"/k/kavro-mcp"}, true, env);
  ASSERT_TRUE(text);
  auto config = json::parse(*text);
  ASSERT_TRUE(config);
  EXPECT_EQ((*config)["mcpServers"]["kavro"]["command"], "/k/kavro-mcp");
  EXPECT_EQ((*config)["mcpServers"]["kavro"]["env"]["KAVRO_LIBRARY"], library.string());
  auto plain = json::parse(*claude_access::edit_desktop_config(std::nullopt, {"/k/kavro-mcp"}, true));
  EXPECT_FALSE((*plain)["mcpServers"]["kavro"].contains("env"));
}

namespace {

// kavro-mcp's list as Claude gets it from a desktop app registration.
Json listed_as_registered(const fs::path& config, const fs::path& home) {
  auto file = files::read<Json>(config);
  EXPECT_TRUE(file) << config;
  const Json& entry = (*file)["mcpServers"]["kavro"];
  claude_access::Environment env;
  if (entry.contains("env"))
    for (const auto& [name, value] : entry["env"].items()) env.emplace_back(name, value.get<std::string>());
  return listed_by(entry["command"].get<std::string>(), home, env);
}

}  // namespace

// Registered for the desktop app while the window shows one library, then
// another library chosen in the settings window: Claude reads that one.
TEST(ClaudeReads, TheLibraryChosenInTheSettingsWindowOnceRegistered) {
  Shell s;
  ::setenv("XDG_CONFIG_HOME", (s.dir() / "config").c_str(), 1);
  fs::create_directories(s.dir() / "config/Claude");
  fs::path config = s.dir() / "config/Claude/claude_desktop_config.json";
  fs::path chosen = s.dir() / "Meetings 2027";
  spit(chosen / "m1/meta.json", R"({"id":"m1","status":"done","recorded_at":"2027-01-02T09:00:00+01:00"})");
  auto& claude = s.c().presenter<ClaudePresenter>();
  claude.program = fs::path(kBin) / "kavro-app";
  claude.desktop_app_connected(true);
  ASSERT_TRUE(s.c().settings.read()->access.in_desktop_app);
  EXPECT_NE(listed_as_registered(config, s.dir().path()).dump().find(kMeeting), std::string::npos);

  s.c().presenter<SettingsPresenter>().open_settings();
  SettingsFormPresenter* form = nullptr;
  for (const auto& p : s.c().settings_window.read()->value().presenters->presenters())
    if (auto* f = dynamic_cast<SettingsFormPresenter*>(p.get())) form = f;
  ASSERT_TRUE(form);
  form->library_chosen(chosen);
  EXPECT_EQ(s.c().view.read()->prefs.library_path, chosen.string());
  Json cards = listed_as_registered(config, s.dir().path());
  ASSERT_TRUE(cards.is_array()) << cards.dump();
  ASSERT_EQ(cards.size(), 1u) << cards.dump();
  EXPECT_EQ(cards[0]["id"], "m1");
}

// A library kavro-mcp finds in the usual settings file needs no variable;
// one given on the command line does.
TEST_F(Companions, TheSavedLibraryAddsNoVariable) {
  EXPECT_FALSE(mcp_access::mcp_environment(library).empty());
  spit(home / ".local/share/kavro/settings.json", Json{{"libraryPath", library.string()}}.dump());
  EXPECT_TRUE(mcp_access::mcp_environment(library).empty());
  EXPECT_FALSE(mcp_access::mcp_environment(home / ".local/share/kavro/data").empty());
  ::setenv("KAVRO_PREFS", (home / ".local/share/kavro/settings.json").c_str(), 1);
  EXPECT_FALSE(mcp_access::mcp_environment(library).empty());  // Claude would not read that file
}

// kavro-dict as the app's children get it (KAVRO_LIBRARY beside KAVRO_HOME)
// and as a person runs it (the library saved in settings.json) saves where
// the dictionary screen reads: in the library, whatever its name.
TEST_F(Companions, TheDictionaryIsSavedInTheLibraryWhateverItsName) {
  auto save = [&](std::vector<std::pair<std::string, std::string>> env) {
    process::Command c(std::string(kBin) + "/kavro-dict", {"save"});
    c.clear_env = true;
    c.set = {{"HOME", home.string()}, {"XDG_DATA_HOME", (home / ".local/share").string()}, {"PATH", "/usr/bin:/bin"}};
    c.set.insert(c.set.end(), env.begin(), env.end());
    c.cwd = dir.path().string();
    c.in = c.out = c.err = process::Stdio::Pipe;
    auto out = process::run(c, R"({"people":[{"name":"Ann"}],"terms":[]})", 30s);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->status.code, 0) << out->err;
  };
  save({{"KAVRO_HOME", dir.path().string()}, {"KAVRO_LIBRARY", library.string()}});
  EXPECT_TRUE(fs::exists(library / "dictionary.yml"));
  EXPECT_FALSE(fs::exists(dir / "data"));
  fs::remove(library / "dictionary.yml");
  spit(home / ".local/share/kavro/settings.json", Json{{"libraryPath", library.string()}}.dump());
  save({});
  EXPECT_TRUE(fs::exists(library / "dictionary.yml"));
  EXPECT_FALSE(fs::exists(dir / "data"));
}
