// Drag decisions, tray menu rows, notification identifiers and the
// autostart entry.
#include <sys/stat.h>

#include <set>

#include <gtest/gtest.h>

#include "app/model/drags.h"
#include "app/model/login_item.h"
#include "core/linux_words.h"
#include "app/model/notifications.h"
#include "app/model/tray.h"
#include "core/files.h"
#include "tests/model/fixture.h"
#include "tests/support/planted_links.h"

namespace fs = std::filesystem;

// payload and recording undo each other. The prefix is matched with its case and its colon, and a
// bare prefix gives an empty identifier instead of nullopt, so a caller that needs a real
// identifier has to test for both.
TEST(Drags, RecordingText) {
  EXPECT_EQ(drags::payload("20261230-093000"), "kavro-recording:20261230-093000");
  EXPECT_EQ(drags::recording(std::string("kavro-recording:abc")), "abc");
  EXPECT_EQ(drags::recording(std::string("kavro-recording:")), "");
  EXPECT_EQ(drags::recording(std::string("kavro-recording")), std::nullopt);
  EXPECT_EQ(drags::recording(std::string("KAVRO-recording:x")), std::nullopt);
  EXPECT_EQ(drags::recording(std::nullopt), std::nullopt);
}

// The last extension decides, in any letter case: x.tar.opus is taken and b.m4a.txt is not. A name
// such as .m4a counts as a hidden file without an extension, and a trailing slash leaves no file
// name to judge.
TEST(Drags, AudioNames) {
  struct Case {
    const char* path;
    bool audio;
  } cases[] = {
      {"/a/b.m4a", true},   {"/a/b.WAV", true},       {"/a/b.Flac", true}, {"/a/x.tar.opus", true},
      {"/a/.m4a", false},   {"/a/b.txt", false},      {"/a/b", false},     {"/a/..", false},
      {"/a/b.m4a/", false}, {"/a/b.m4a.txt", false},  {"", false},         {"/a/b.", false},
  };
  for (const Case& c : cases) EXPECT_EQ(drags::is_audio_name(c.path), c.audio) << c.path;
}

// audio() filters a whole drop. Here a wrong extension, an empty text, a missing file, a folder
// with an audio name, a relative path and an unreadable file each drop out quietly, without
// spoiling the good entries beside them.
TEST(Drags, OnlyLocalReadableAudioFilesAreTaken) {
  TempDir dir;
  std::string song = dir.write("song.MP3", "x").string();
  std::string text = dir.write("notes.txt", "x").string();
  std::string locked = dir.write("locked.wav", "x").string();
  ::chmod(locked.c_str(), 0);
  fs::create_directories(dir / "folder.wav");
  std::vector<std::string> dropped = {text,  song, "", (dir / "gone.m4a").string(), (dir / "folder.wav").string(),
                                      "relative.m4a", song};
  // Root can read a file whatever its mode bits say, so the locked file joins the drop only when
  // the test runs as another user.
  if (::geteuid() != 0) dropped.push_back(locked);
  // The song was dropped twice and comes back twice: duplicates are not merged.
  EXPECT_EQ(drags::audio(dropped), (std::vector<std::string>{song, song}));
  EXPECT_TRUE(drags::audio({}).empty());
  // A relative path is refused even where it names a readable file.
  dir.write("relative.m4a", "x");
  // The working directory belongs to the whole process, so it is put back at the end. The check in
  // between is an EXPECT, which lets the restoring line run even when it fails.
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  EXPECT_TRUE(drags::audio({"relative.m4a", "./relative.m4a"}).empty());
  fs::current_path(before);
}

TEST(Drags, OnlyLoadedRecordingsAreFound) {
  Library lib;
  lib.meta("20261230-093000", R"({"id": "20261230-093000"})");
  std::vector<Recording> loaded;
  loaded.push_back(lib.load("20261230-093000"));
  // The result points into the vector that was passed in, so it holds only as long as that vector
  // is neither resized nor destroyed.
  EXPECT_EQ(drags::loaded(loaded, std::string("kavro-recording:20261230-093000")), &loaded[0]);
  // A text from another program naming a folder by a path finds nothing.
  for (const char* text : {"kavro-recording:", "kavro-recording:../20261230-093000",
                           "kavro-recording:/tmp/x", "kavro-recording:20261230-093000/", "20261230-093000"})
    EXPECT_EQ(drags::loaded(loaded, std::string(text)), nullptr) << text;
}

// Each case gives a state and the full list of titles in order. A warning appears only while
// recording, and a status line moves below Stop when a recording runs. The Microphone row goes
// away while recording, unless the state also allows a new recording.
TEST(TrayMenu, RowsForEachState) {
  using tray::Action;
  struct Case {
    const char* name;
    // Filled by position: status text, whether recording can start, whether one is running,
    // elapsed time, warning, microphones. Swapping the two flags would still compile.
    tray::State state;
    // An empty title stands for the separator.
    std::vector<std::string> titles;
  } cases[] = {
      {"start values", {}, {"Microphone", "", "Open kavro", "Quit kavro"}},
      {"idle", {"", true, false, "", "", {}}, {"Record", "Microphone", "", "Open kavro", "Quit kavro"}},
      {"starting", {"Starting…", false, false, "", "", {}}, {"Starting…", "Microphone", "", "Open kavro", "Quit kavro"}},
      {"recording", {"", false, true, "4:07", "", {}}, {"Recording · 4:07", "Stop and Process", "", "Open kavro", "Quit kavro"}},
      {"recording, warned", {"", false, true, "1:02:03", "No sound from the computer", {}},
       {"Recording · 1:02:03", "No sound from the computer", "Stop and Process", "", "Open kavro", "Quit kavro"}},
      {"recording, no time", {"", false, true, "", "", {}}, {"Recording · ", "Stop and Process", "", "Open kavro", "Quit kavro"}},
      {"warning while idle", {"", true, false, "", "Your microphone sends no sound", {}},
       {"Record", "Microphone", "", "Open kavro", "Quit kavro"}},
      {"saving", {"Saving the recording…", false, false, "", "", {}},
       {"Saving the recording…", "Microphone", "", "Open kavro", "Quit kavro"}},
      {"recording and status", {"Saving the recording…", false, true, "0:01", "", {}},
       {"Recording · 0:01", "Stop and Process", "Saving the recording…", "", "Open kavro", "Quit kavro"}},
      {"recording and can record", {"", true, true, "0:05", "", {}},
       {"Recording · 0:05", "Stop and Process", "Record", "Microphone", "", "Open kavro", "Quit kavro"}},
  };
  for (const Case& c : cases) {
    // The titles are gathered first and compared as one list, so an extra, missing or misplaced
    // row fails the case.
    std::vector<std::string> titles;
    for (const tray::Row& r : tray::rows(c.state)) {
      titles.push_back(r.title);
      // Information lines are greyed; everything else can be chosen.
      bool info = r.action == Action::None;
      EXPECT_EQ(r.enabled, !info) << c.name << ": " << r.title;
      // An empty title alone does not make a separator; the row must also have no action.
      EXPECT_EQ(r.separator, r.title.empty() && info) << c.name;
    }
    EXPECT_EQ(titles, c.titles) << c.name;
  }
  // The titles above do not show which action a row carries, so the actions are checked by index.
  // Index 2 is the separator, which is why Open is at 3.
  auto idle = tray::rows({"", true, false, "", "", {}});
  EXPECT_EQ(idle[0].action, Action::Record);
  EXPECT_EQ(idle[1].action, Action::Microphones);
  EXPECT_EQ(idle[3].action, Action::Open);
  EXPECT_EQ(idle[4].action, Action::Quit);
  // Stop is at index 1 because this state has no warning; a warning would take that place and push
  // Stop to 2.
  EXPECT_EQ(tray::rows({"", false, true, "", "", {}})[1].action, Action::Stop);
}

TEST(TrayMenu, MicrophonesAndTooltip) {
  tray::State s;
  // The second field decides the check mark: "checkmark" ticks the row and another symbol such as
  // "mic" does not. Two entries carry it here and both rows come out ticked, so mic_rows does not
  // enforce a single choice.
  s.mics = {{"default", "checkmark", "System Default"}, {"", "", "No devices"}, {"usb", "checkmark", "USB"},
            {"built-in", "mic", "Built-in"}};
  auto rows = tray::mic_rows(s);
  // An ASSERT, since the lines below index up to 3.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], (tray::MicRow{"System Default", "default", true, true}));
  // An entry without an identifier is a plain notice: neither ticked nor open to choice.
  EXPECT_EQ(rows[1], (tray::MicRow{"No devices", "", false, false}));
  EXPECT_TRUE(rows[2].checked);
  EXPECT_FALSE(rows[3].checked);
  EXPECT_EQ(tray::tooltip(s), "kavro");
  s.recording = true;
  // With no elapsed time the tooltip leaves out the dot as well, unlike the menu row, which reads
  // "Recording · " in that state.
  EXPECT_EQ(tray::tooltip(s), "kavro, recording");
  s.elapsed = "4:07";
  EXPECT_EQ(tray::tooltip(s), "kavro, recording · 4:07");
}

TEST(Notifications, IdentifiersRoundTrip) {
  using notifications::Click;
  using notifications::Kind;
  EXPECT_EQ(notifications::identifier({Kind::Note, ""}, 7), "note:7");
  EXPECT_EQ(notifications::identifier({Kind::Update, ""}, 0), "update:0");
  // The identifier itself holds colons, and the number does not fit in 32 bits. Routing cuts at
  // the last colon, so "open:a:b:c:1767168000000000000" gives back "a:b:c" whole.
  std::string open = notifications::identifier({Kind::Open, "a:b:c"}, 1767168000000000000u);
  EXPECT_EQ(open, "open:a:b:c:1767168000000000000");
  auto r = notifications::route(open);
  EXPECT_EQ(r.click, Click::Open);
  EXPECT_EQ(r.id, "a:b:c");
  std::set<std::string> seen;
  // Without a second argument, identifier supplies the number itself. The check asks for more than
  // one distinct result out of 50, so calls in quick succession may share a number.
  for (int i = 0; i < 50; ++i) seen.insert(notifications::identifier({Kind::Note, ""}));
  EXPECT_GT(seen.size(), 1u);
}

// The kind must match in case and be followed by a colon. With one colon, what follows is the
// identifier, as in "open:abc"; with a second, the tail is dropped, as in "open:abc:12". "open:"
// still routes to Open with an empty identifier.
TEST(Notifications, Routing) {
  using notifications::Click;
  struct Case {
    const char* text;
    Click click;
    const char* id;
  } cases[] = {
      {"open:", Click::Open, ""},          {"open:abc", Click::Open, "abc"},   {"open:abc:12", Click::Open, "abc"},
      {"update:", Click::Update, ""},      {"update:5", Click::Update, ""},    {"open", Click::Nothing, ""},
      {"update", Click::Nothing, ""},      {"note:5", Click::Nothing, ""},     {"", Click::Nothing, ""},
      {"OPEN:abc", Click::Nothing, ""},
  };
  for (const Case& c : cases) {
    auto r = notifications::route(c.text);
    EXPECT_EQ(r.click, c.click) << c.text;
    EXPECT_EQ(r.id, c.id) << c.text;
  }
}

// GoogleTest builds a new fixture object for each test, so every test starts with its own empty
// home folder.
class LoginItem : public ::testing::Test {
 protected:
  TempDir home;
  // Lays out the two things bundle() looks for, a bin folder with the program and share/kavro
  // beside it, and returns the program's path.
  fs::path installed() {
    fs::create_directories(home / "opt/share/kavro");
    return home.write("opt/bin/kavro-app", "").string();
  }
  // Pairs the configuration folder with the program's path; nullopt stands for a program whose
  // path is not known.
  login_item::Place place(std::optional<fs::path> exe) { return {home / "config", exe}; }
};

// bundle() climbs from the program to the root of its tree, and accepts it only when the program
// sits in bin and the root holds share/kavro.
TEST_F(LoginItem, InstalledTreeOnly) {
  fs::path exe = installed();
  EXPECT_EQ(login_item::bundle(exe), home / "opt");
  EXPECT_EQ(login_item::bundle(home / "build/bin/kavro-app"), std::nullopt);  // no share/kavro
  // opt/share/kavro exists by now, so this refusal comes from the folder name libexec alone.
  EXPECT_EQ(login_item::bundle(home / "opt/libexec/kavro-app"), std::nullopt);
  EXPECT_EQ(login_item::bundle("kavro-app"), std::nullopt);
}

TEST_F(LoginItem, OutsideAnInstalledTreeNothingIsWritten) {
  // The refusal in its Linux form.
  std::string outside =
      linux_words::here("Only kavro installed as an app can open at login: this copy runs outside an app bundle.");
  // The wording is pinned as a literal here, because the loop below compares set's answer with the
  // same lookup.
  EXPECT_EQ(outside, "Only an installed kavro can open at login: this copy runs from its build folder.");
  // A program outside a tree and an unknown program get the same refusal.
  for (auto exe : {std::optional<fs::path>(home / "build/kavro-app"), std::optional<fs::path>()}) {
    EXPECT_EQ(login_item::set(place(exe), true), outside);
    EXPECT_FALSE(login_item::is_on(place(exe)));
  }
  // The refusal comes before any folder is made, so not even the configuration folder appears.
  EXPECT_FALSE(fs::exists(home / "config"));
}

TEST_F(LoginItem, OnAndOff) {
  fs::path exe = installed();
  auto p = place(exe);
  EXPECT_FALSE(login_item::is_on(p));
  // set returns an error text, so nullopt means success. Nothing has made the autostart folder
  // yet; set has to create it.
  EXPECT_EQ(login_item::set(p, true), std::nullopt);
  fs::path file = home / "config/autostart/kavro-app.desktop";
  // Reading dereferences the result below, so the test stops here if the file is missing.
  ASSERT_TRUE(fs::exists(file));
  std::string text = *files::read_text(file);
  // Started at login, the window stays closed.
  EXPECT_NE(text.find("\nExec=\"" + exe.string() + "\" --hidden\n"), std::string::npos) << text;
  EXPECT_TRUE(login_item::is_on(p));
  EXPECT_EQ(login_item::set(p, true), std::nullopt);  // again: same file
  EXPECT_EQ(login_item::set(p, false), std::nullopt);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(login_item::is_on(p));
  EXPECT_EQ(login_item::set(p, false), std::nullopt);  // already off
}

TEST_F(LoginItem, NeverWritesThroughAPlantedLink) {
  fs::path exe = installed();
  // The first name is the entry itself, the second the .part name next to it. The lambda turns
  // set's optional error into a success flag: no error gives true.
  test_support::expect_no_write_through(
      home / "config/autostart", "kavro-app.desktop", "kavro-app.desktop.part",
      [&] { return !login_item::set(place(exe), true); }, login_item::entry_text(exe));
}

// is_on reads the entry instead of testing that the file exists: Hidden=true is how a desktop
// entry is switched off while staying in place.
TEST_F(LoginItem, HiddenEntryCountsAsOff) {
  auto p = place(installed());
  home.write("config/autostart/kavro-app.desktop", "[Desktop Entry]\nExec=kavro-app\nHidden=true\n");
  EXPECT_FALSE(login_item::is_on(p));
}

// Two layers of escaping apply. Quoting puts a backslash before $, ", ` and \, then the entry's
// string rules double each backslash. So $ ends up behind two backslashes, and one backslash
// becomes four. A percent sign is doubled because a single one starts a field code.
TEST_F(LoginItem, ExecLineQuotesThePath) {
  EXPECT_EQ(login_item::entry_text("/o p/$x\"`\\%/bin/kavro-app").find("Exec=\"/o p/\\\\$x\\\\\"\\\\`\\\\\\\\%%/bin/kavro-app\" --hidden\n") !=
                std::string::npos,
            true)
      << login_item::entry_text("/o p/$x\"`\\%/bin/kavro-app");
  // A tab as the entry's escape; a control character without one is refused.
  EXPECT_NE(login_item::entry_text("/o\tp/bin/kavro-app").find("Exec=\"/o\\tp/bin/kavro-app\" --hidden\n"), std::string::npos);
  // A hex escape takes in every hex digit that follows it, so the folder is named c plus the
  // single byte 0x1d, a control character. The share folder makes this a valid installed tree,
  // which leaves that byte as the reason for the refusal.
  fs::create_directories(home / "c\x01d/share/kavro");
  fs::path odd = home.write("c\x01d/bin/kavro-app", "");
  EXPECT_EQ(login_item::set(place(odd), true), "Couldn't change Open at Login: the program's path holds a control character");
}

// renew adds --hidden to an entry in the older form. It rewrites the file only when the entry is
// for this program and still switched on, and it reports no error when there is nothing to do.
TEST_F(LoginItem, AnEntryWrittenBeforeTheArgumentIsWrittenAgain) {
  fs::path exe = installed();
  auto p = place(exe);
  std::string before = "[Desktop Entry]\nType=Application\nName=kavro\nExec=\"" + exe.string() +
                       "\"\nTerminal=false\nX-GNOME-Autostart-enabled=true\n";
  struct Case {
    std::string entry;
    std::string after;  // what the file holds then
  };
  const Case cases[] = {
      {before, login_item::entry_text(exe)},
      // Off, another program's, or already the new form: left as it is.
      {before + "Hidden=true\n", before + "Hidden=true\n"},
      {"[Desktop Entry]\nExec=\"/elsewhere/bin/kavro-app\"\n", "[Desktop Entry]\nExec=\"/elsewhere/bin/kavro-app\"\n"},
      {login_item::entry_text(exe), login_item::entry_text(exe)},
  };
  fs::path file = home / "config/autostart/kavro-app.desktop";
  // Each pass overwrites the same file, so the cases do not depend on one another.
  for (const Case& c : cases) {
    home.write("config/autostart/kavro-app.desktop", c.entry);
    EXPECT_EQ(login_item::renew(p), std::nullopt);
    EXPECT_EQ(*files::read_text(file), c.after) << c.entry;
  }
  fs::remove(file);
  EXPECT_EQ(login_item::renew(p), std::nullopt);
  EXPECT_FALSE(fs::exists(file));  // off stays off
}

TEST_F(LoginItem, FailureIsReportedWithItsCause) {
  auto p = place(installed());
  // A plain file takes the place of the autostart folder, so the folder cannot be made and set has
  // to fail.
  home.write("config/autostart", "a file where the folder should be");
  auto err = login_item::set(p, true);
  ASSERT_TRUE(err);
  // Only the start is compared, as the cause that follows may come from the system.
  EXPECT_TRUE(err->starts_with("Couldn't change Open at Login: ")) << *err;
}

#include "app/model/quit_guard.h"

namespace {
// Stands in for a recorder with a settable result. stop() counts its calls and clears running even
// when the outcome is an error.
class FakeRecorder : public quit_guard::Recorder {
 public:
  bool running = true;
  Result<fs::path> outcome = fs::path("/calls/20261231-101500.m4a");
  int stops = 0;
  bool recording() const override { return running; }
  Result<fs::path> stop() override {
    ++stops;
    running = false;
    return outcome;
  }
};
}  // namespace

// before_quit stops a running recording, hands the resulting path to the callback and returns true
// when both succeed.
TEST(QuitGuard, ARunningRecordingIsStoppedAndPutInLine) {
  FakeRecorder rec;
  std::vector<fs::path> queued;
  EXPECT_TRUE(quit_guard::before_quit(&rec, [&](const fs::path& p) -> Result<> {
    queued.push_back(p);
    return {};
  }));
  EXPECT_EQ(rec.stops, 1);
  EXPECT_EQ(queued, (std::vector<fs::path>{"/calls/20261231-101500.m4a"}));
  // Nothing running: nothing is touched.
  EXPECT_TRUE(quit_guard::before_quit(&rec, [&](const fs::path&) -> Result<> { return Error("unused"); }));
  // The second callback would have returned an error, so the true result above shows that it was
  // not called; the count shows that stop was not called either.
  EXPECT_EQ(rec.stops, 1);
  // With no recorder the empty callback is not invoked, so quitting goes ahead.
  EXPECT_TRUE(quit_guard::before_quit(nullptr, {}));
}

TEST(QuitGuard, FailuresAreReportedAndLeaveTheSideFiles) {
  FakeRecorder rec;
  // context() puts its words before the cause, giving "mixing the recording: disk full", the order
  // looked for in the message below.
  rec.outcome = Error("disk full").context("mixing the recording");
  bool called = false;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(quit_guard::before_quit(&rec, [&](const fs::path&) -> Result<> {
    called = true;
    return {};
  }));
  std::string err = testing::internal::GetCapturedStderr();
  // A failed stop leaves no path to hand over, so the callback is skipped.
  EXPECT_FALSE(called);
  EXPECT_NE(err.find("Could not save the recording before quitting: mixing the recording: disk full"),
            std::string::npos)
      << err;

  // This recorder keeps its default outcome: stopping succeeds and the callback fails, which has
  // its own message.
  FakeRecorder rec2;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(quit_guard::before_quit(&rec2, [](const fs::path&) -> Result<> { return Error("queue locked"); }));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Could not put the recording in line before quitting: "
                                                        "queue locked"),
            std::string::npos);
}

#include "app/model/tray_picture.h"

namespace {
// Pixels lie row by row with four bytes each, alpha last. Nothing checks the range, so c and r
// must lie inside the picture.
int alpha(const std::vector<std::uint8_t>& p, int c, int r) { return p[(r * tray::kPictureWidth + c) * 4 + 3]; }
}  // namespace

TEST(TrayPicture, IdleBars) {
  auto p = tray::picture(false, 0, 0);
  // 34 by 32 pixels of four bytes make 4352. This is an ASSERT because alpha() indexes without
  // checking.
  ASSERT_EQ(p.size(), 34u * 32u * 4u);
  // The three colour bytes are zero in every pixel; the shape lives in alpha alone.
  for (std::size_t i = 0; i < p.size(); i += 4) EXPECT_EQ(p[i] | p[i + 1] | p[i + 2], 0);
  // Bar 2 spans y = 1 to 15 points: pixel rows 2…29 are covered at its centre.
  int col = static_cast<int>(5.1829268 * 2);  // the pixel whose centre is nearest the bar's centre line
  // Two pixels make a point, so y = 1 starts at row 2 and y = 15 ends before row 30. Rows 1 and 30
  // are the first ones outside the bar.
  EXPECT_EQ(alpha(p, col, 1), 0);
  EXPECT_GT(alpha(p, col, 2), 200);
  EXPECT_GT(alpha(p, col, 29), 200);
  EXPECT_EQ(alpha(p, col, 30), 0);
  // Bars 0 and 7 span about 5.96 to 10.04.
  EXPECT_NEAR(8 - tray::bar_height(0, false, 0, 0) / 2, 5.96, 0.01);
  // Bars are centred on y = 8, half of the 16 point height, so an edge lies half a bar height
  // away.
  EXPECT_NEAR(8 + tray::bar_height(7, false, 0, 0) / 2, 10.04, 0.01);
  // Above the shortest bars nothing is drawn.
  EXPECT_EQ(alpha(p, 1, 8), 0);
  // Row 16 starts at y = 8, the middle, where even the shortest bar has ink.
  EXPECT_GT(alpha(p, 1, 16), 200);
}

TEST(TrayPicture, RecordingHeights) {
  for (int i = 0; i < 8; ++i) {
    double rest = tray::bar_height(i, false, 0, 0);
    // At level zero the time has no effect. A bar shrinks to a quarter of its resting height but
    // not below about 1.52: bar 2 rests at 14 and gives 3.5, while bar 0 rests near 4.08, whose
    // quarter of 1.02 is raised to 1.52.
    EXPECT_NEAR(tray::bar_height(i, true, 0, 3.7), std::max(2 * 0.7601626016260162, 0.25 * rest), 1e-12) << i;
  }
  // Full level with sin = 1 for bar 0 (9 s = π/2) reaches the resting height.
  double s = (M_PI / 2) / 9;
  // The sine peaks at this moment, so bar 0 is neither damped by the level nor by the wave.
  EXPECT_NEAR(tray::bar_height(0, true, 1, s), tray::bar_height(0, false, 0, 0), 1e-12);
  // The pictures differ as time goes on while recording, not while idle.
  EXPECT_NE(tray::picture(true, 0.8, 0.1), tray::picture(true, 0.8, 0.5));
  // Level and time both differ here, yet the idle picture stays the same byte for byte.
  EXPECT_EQ(tray::picture(false, 0.8, 0.1), tray::picture(false, 0.2, 9));
}
