// The installed tree as cmake --install makes it from this build: its
// layout, its desktop entry (checked by desktop-file-validate), its icon,
// its acknowledgements, a run with the build and the checkout out of reach,
// what the installed copy may do (open at login, update itself), and the
// update script's release tree made by the same install.
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <set>
#include <thread>

#include <QImage>
#include <gtest/gtest.h>

#include "app/model/login_item.h"
#include "app/model/update_download.h"
#include "app/model/update_install.h"
#include "core/process.h"
#include "platform/desktop_open.h"
#include "tests/app/support/run_app.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

process::Output run_it(process::Command cmd, std::chrono::seconds limit = 120s) {
  cmd.in = process::Stdio::Null;
  cmd.out = process::Stdio::Pipe;
  cmd.err = process::Stdio::Pipe;
  auto out = process::run(cmd, {}, limit);
  if (!out) throw std::runtime_error(out.error().full());
  return *out;
}

process::Output install(const fs::path& prefix) {
  return run_it(process::Command(KAVRO_CMAKE, {"--install", KAVRO_BINARY_DIR, "--prefix", prefix.string()}));
}

// The line of the entry that starts with the key.
std::string line_of(const std::string& text, const std::string& key) {
  auto at = text.find("\n" + key + "=");
  if (at == std::string::npos) return {};
  auto end = text.find('\n', at + 1);
  return text.substr(at + 1, end - at - 1);
}

const char* const kPrograms[] = {"kavro-app", "kavro-connectors", "kavro-dict", "kavro-import", "kavro-mcp"};

}  // namespace

TEST(Installed, TreeEntryIconAndAcknowledgements) {
  TempDir d;
  struct Case {
    fs::path prefix;
    std::string exec;  // the entry's Exec line
  };
  const Case cases[] = {
      {d / "kavro", "Exec=" + (d / "kavro/bin/kavro-app").string()},
      // A reserved character: the path quoted, its "$" escaped, the escape's backslash doubled.
      {d / "my $kavro", "Exec=\"" + (d / "my \\\\$kavro/bin/kavro-app\"").string()},
      // A tab: quoted, and written as the entry's escape.
      {d / "tab\tkavro", "Exec=\"" + (d / "tab\\tkavro/bin/kavro-app\"").string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix.string());
    auto done = install(c.prefix);
    ASSERT_EQ(done.status.code, 0) << done.err;
    for (const char* p : kPrograms) EXPECT_EQ(::access((c.prefix / "bin" / p).c_str(), X_OK), 0) << p;
    EXPECT_FALSE(fs::exists(c.prefix / "bin/kavro-gallery"));

    fs::path entry = c.prefix / "share/applications/me.dravi.kavro.desktop";
    std::string text = slurp(entry);
    EXPECT_EQ(line_of(text, "Exec"), c.exec) << text;
    EXPECT_EQ(line_of(text, "Type"), "Type=Application");
    EXPECT_EQ(line_of(text, "Icon"), "Icon=me.dravi.kavro");
    EXPECT_EQ(line_of(text, "Categories"), "Categories=AudioVideo;Audio;Recorder;");
    EXPECT_EQ(line_of(text, "StartupWMClass"), "StartupWMClass=kavro");
    // The launcher hands a start its token, which a second start passes on.
    EXPECT_EQ(line_of(text, "StartupNotify"), "StartupNotify=true");
    auto valid = run_it(process::Command("/usr/bin/desktop-file-validate", {entry.string()}));
    EXPECT_EQ(valid.status.code, 0) << valid.out << valid.err;
    EXPECT_EQ(valid.out + valid.err, "");
  }

  // Another control character has no escape: the install refuses the prefix
  // and says why, and writes no entry.
  fs::path odd = d / "odd\x01kavro";
  auto refused = install(odd);
  EXPECT_NE(refused.status.code, 0);
  std::string said;  // CMake wraps its message: blanks and line breaks as one space
  for (char ch : refused.err) {
    bool blank = std::isspace(static_cast<unsigned char>(ch));
    if (blank && !said.empty() && said.back() == ' ') continue;
    said += blank ? ' ' : ch;
  }
  EXPECT_NE(said.find("The install prefix holds a control character (code 1), which a desktop entry cannot name: install "
                      "under another prefix than " + (d / "odd?kavro").string()),
            std::string::npos)
      << refused.err;
  EXPECT_FALSE(fs::exists(odd / "share/applications/me.dravi.kavro.desktop"));

  fs::path prefix = cases[0].prefix;
  // The icon theme's folder holds the icon in each size and nothing else.
  std::set<std::string> icons, want;
  for (const auto& e : fs::recursive_directory_iterator(prefix / "share/icons"))
    if (!e.is_directory()) icons.insert(fs::relative(e.path(), prefix / "share/icons").string());
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    std::string name = std::to_string(size) + "x" + std::to_string(size);
    want.insert("hicolor/" + name + "/apps/me.dravi.kavro.png");
  }
  EXPECT_EQ(icons, want);
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    std::string name = std::to_string(size) + "x" + std::to_string(size);
    QImage icon(QString::fromStdString((prefix / "share/icons/hicolor" / name / "apps/me.dravi.kavro.png").string()));
    EXPECT_EQ(icon.size(), QSize(size, size)) << name;
    EXPECT_TRUE(icon.hasAlphaChannel()) << name;
  }
  // The largest is the update sheet's picture as it is.
  EXPECT_EQ(slurp(prefix / "share/icons/hicolor/256x256/apps/me.dravi.kavro.png"),
            slurp(fs::path(KAVRO_SOURCE_DIR) / "assets/icon/kavro-256.png"));

  std::string acks = slurp(prefix / "share/kavro/acknowledgements.txt");
  for (const char* name : {"Inter (font)", "Familjen Grotesk (font)", "Lucide (icons)", "Phosphor Icons", "Qt 6", "ICU",
                           "HarfBuzz", "libcurl", "OpenSSL", "yaml-cpp", "nlohmann json", "simdjson", "fmt", "libsodium",
                           "libarchive", "libical", "libsecret", "libpulse", "LZ4", "jemalloc", "SQLite"})
    EXPECT_NE(acks.find(std::string(name)), std::string::npos) << name;
  // The fonts' licence is copied in whole, a shared library's file named.
  EXPECT_NE(acks.find(slurp(fs::path(KAVRO_SOURCE_DIR) / "assets/fonts/LICENSE-Inter.txt")), std::string::npos);
  EXPECT_NE(acks.find("Licence: Apache-2.0\nThe licence's text and the copyright notices: /usr/share/doc/libssl3/copyright"),
            std::string::npos);
  EXPECT_NE(acks.find("Copyright: 2013-2022 Niels Lohmann"), std::string::npos);
}

TEST(Installed, WhatOnlyAnInstalledCopyMayDo) {
  TempDir d;
  fs::path prefix = d / "kavro";
  ASSERT_EQ(install(prefix).status.code, 0);
  fs::path app = prefix / "bin/kavro-app";
  fs::path built = fs::path(KAVRO_BINARY_DIR) / "bin/kavro-app";

  // Help › Acknowledgements finds its file from the installed tree only.
  EXPECT_EQ(platform::installed_prefix(app), prefix);
  EXPECT_TRUE(fs::is_regular_file(*platform::installed_prefix(app) / "share/kavro/acknowledgements.txt"));
  EXPECT_EQ(platform::installed_prefix(built), std::nullopt);

  // Open at login names the installed program; the build's copy is refused.
  login_item::Place place{d / "config", app};
  EXPECT_EQ(login_item::set(place, true), std::nullopt);
  fs::path autostart = d / "config/autostart/kavro-app.desktop";
  EXPECT_EQ(line_of(slurp(autostart), "Exec"), "Exec=\"" + app.string() + "\" --hidden");
  auto valid = run_it(process::Command("/usr/bin/desktop-file-validate", {autostart.string()}));
  EXPECT_EQ(valid.status.code, 0) << valid.out << valid.err;
  EXPECT_EQ(login_item::set({d / "config2", built}, true),
            "Only an installed kavro can open at login: this copy runs from its build folder.");

  // A tree in a folder named kavro updates itself; the build never does.
  EXPECT_EQ(std::get<fs::path>(updates::update_root(app, true)), prefix);
  auto from_build = updates::update_root(built, true);
  auto* why = std::get_if<updates::NotSelfUpdating>(&from_build);
  ASSERT_NE(why, nullptr);
  EXPECT_EQ(why->reason, "it was built from a checkout");
}

TEST(Installed, RunsWithTheBuildAndTheCheckoutOutOfReach) {
  // A private mount namespace hides both behind empty folders.
  auto can = run_it(process::Command("/usr/bin/unshare", {"--mount", "--map-root-user", "/bin/true"}));
  if (can.status.code != 0) GTEST_SKIP() << "no private mount namespace here: " << can.err;
  TempDir d;
  fs::path prefix = d / "kavro";
  ASSERT_EQ(install(prefix).status.code, 0);
  fs::copy(fs::path(KAVRO_SOURCE_DIR) / "tests/app/fixtures/library", d / "data", fs::copy_options::recursive);
  std::string script =
      "mount -t tmpfs none \"$2\" && mount -t tmpfs none \"$1\" && [ ! -e \"$2/bin/kavro-app\" ] && shift 2 && exec \"$@\"";
  auto cmd = app_command(d, {}, {{"KAVRO_SNAPSHOT", (d / "app").string()}, {"KAVRO_STEPS", ""}});
  cmd.program = "/usr/bin/unshare";
  cmd.args = {"--mount", "--map-root-user", "/bin/sh", "-c", script, "sh", KAVRO_SOURCE_DIR, KAVRO_BINARY_DIR,
              (prefix / "bin/kavro-app").string(), "--library", (d / "data").string()};
  auto out = run_it(cmd);
  ASSERT_EQ(out.status.code, 0) << out.err;
  QImage shot(QString::fromStdString((d / "app-0.png").string()));
  ASSERT_GE(shot.width(), 2400) << out.out << out.err;  // drawn at scale 2
  // The window is drawn: the sidebar, the list and the note are not one colour.
  std::set<QRgb> seen;
  for (int y = 0; y < shot.height(); y += 40)
    for (int x = 0; x < shot.width(); x += 40) seen.insert(shot.pixel(x, y));
  EXPECT_GT(seen.size(), 20u);
}

TEST(Installed, TheUpdateScriptMakesItsReleaseTreeWithTheSameInstall) {
  TempDir d;
  auto script = [&](std::vector<std::string> args) {
    auto ran = run_it(process::Command(KAVRO_SOURCE_DIR "/scripts/make-update", std::move(args)), 300s);
    EXPECT_EQ(ran.status.code, 0) << ran.err;
    return ran.out;
  };
  script({"--new-key", (d / "key").string()});
  script({KAVRO_BINARY_DIR, (d / "key").string(), "31", "0.9.3", "https://h/dl", (d / "out").string()});
  fs::path archive = d / "out/kavro-31.tar.xz";
  std::string bytes = slurp(archive);
  ASSERT_TRUE(updates::verify(bytes, slurp(archive.string() + ".sig"), slurp(d / "key.pub")));

  // Installed over a tree the way the updater does it.
  fs::path root = d / "apps/kavro";
  write_script(root / "bin/kavro-app", "echo old\n");
  fs::create_directories(root / "share/kavro");
  ASSERT_TRUE(updates::install({archive, updates::sha256(bytes).value(), root, 1}));
  for (const char* p : kPrograms) EXPECT_EQ(::access((root / "bin" / p).c_str(), X_OK), 0) << p;
  EXPECT_TRUE(fs::is_regular_file(root / "share/kavro/acknowledgements.txt"));
  EXPECT_TRUE(fs::is_regular_file(root / "share/icons/hicolor/48x48/apps/me.dravi.kavro.png"));
  EXPECT_FALSE(fs::exists(root / "share/applications"));  // it would name the staging folder
  EXPECT_EQ(std::get<fs::path>(updates::update_root(root / "bin/kavro-app", true)), root);
}

// An entry an earlier copy wrote (no argument: the window opened at login) is
// written again by the installed program's next start while the switch is on.
TEST(Installed, AStartRenewsAnOpenAtLoginEntryWrittenBefore) {
  TempDir d;
  fs::path prefix = d / "kavro";
  ASSERT_EQ(install(prefix).status.code, 0);
  fs::path app = prefix / "bin/kavro-app";
  std::string before = "[Desktop Entry]\nType=Application\nName=kavro\nExec=\"" + app.string() +
                       "\"\nTerminal=false\nX-GNOME-Autostart-enabled=true\n";
  d.write("config/autostart/kavro-app.desktop", before);
  d.write("data/.keep", "");
  auto cmd = app_command(d, {"--library", (d / "data").string()}, {{"XDG_CONFIG_HOME", (d / "config").string()}});
  cmd.program = app.string();
  cmd.out = cmd.err = process::Stdio::Null;
  auto child = process::Child::spawn(cmd);
  ASSERT_TRUE(child);
  fs::path entry = d / "config/autostart/kavro-app.desktop";
  auto until = std::chrono::steady_clock::now() + 30s;
  while (slurp(entry) == before && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(20ms);
  ::kill(child->pid(), SIGTERM);
  (void)child->wait();
  EXPECT_EQ(line_of(slurp(entry), "Exec"), "Exec=\"" + app.string() + "\" --hidden");
}
