/*
 * Checks how preferences are located, loaded, typed, changed and written back, and how the
 * property list reader behind the first-start migration turns values into JSON. Tests that touch
 * the file point KAVRO_PREFS into a temporary folder, seed the file or leave it absent, load a
 * Prefs, then compare typed fields, raw values and the file's exact bytes. The process environment
 * is the state they share, so the fixture resets the variables it names before each test. Fake
 * defaults stand in for the earlier preferences domain and matter only while no usable file
 * exists, so the order of seeding and loading decides which source a test exercises.
 */
#include "app/model/prefs.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "core/plist.h"
#include "platform/defaults.h"
#include "tests/support/linear_time.h"
#include "tests/support/temp_dir.h"

namespace {

// Holds an entity to decode, integers at and past the unsigned 64-bit limit, a date, binary data,
// a real that is not a number, and an array with an item that is no string. The keys are not in
// alphabetical order, which lets the migration test tell the order in memory from the order in the
// file.
const char* kPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>model</key>
	<string>opus &amp; more</string>
	<key>sidebarWidth</key>
	<real>250.5</real>
	<key>queuePaused</key>
	<true/>
	<key>minMinutes</key>
	<integer>5</integer>
	<key>big</key>
	<integer>99999999999999999999999</integer>
	<key>huge</key>
	<integer>18446744073709551615</integer>
	<key>when</key>
	<date>2024-02-29T23:59:58Z</date>
	<key>blob</key>
	<data>aGVsbG8=</data>
	<key>bad</key>
	<real>nan</real>
	<key>folders</key>
	<array>
		<string>Work</string>
		<dict/>
	</array>
</dict>
</plist>
)";

class PrefsTest : public ::testing::Test {
 protected:
  // Environment variables outlive a test within one process. A snapshot variable left by an
  // earlier test would stop saves from writing, and a leftover path would send this test to
  // another test's file.
  void SetUp() override {
    unsetenv("KAVRO_SNAPSHOT");
    setenv("HOME", dir.path().c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    unsetenv("KAVRO_PREFS");
  }
  // Names a file in a folder that does not exist yet. A test that lets Prefs write first therefore
  // also checks that the folder gets created, while one that seeds the file must create the folder
  // itself.
  std::filesystem::path use_file() {
    auto p = dir / "conf" / "settings.json";
    setenv("KAVRO_PREFS", p.c_str(), 1);
    return p;
  }
  // GoogleTest builds a new fixture for each test, so each starts with an empty home.
  TempDir dir;
  // An earlier domain with nothing in it, which leaves load with the built-in defaults when there
  // is no file either.
  platform::FakeDefaults none{std::nullopt};
};

TEST_F(PrefsTest, FirstStartWithoutEarlierPrefsWritesAnEmptyObjectAndDefaults) {
  auto path = use_file();
  Prefs p = Prefs::load(none);
  // Nothing calls save here: load itself writes the file on a first start. An empty object is
  // written with a blank line between its braces.
  EXPECT_EQ(slurp(path), "{\n\n}");
  EXPECT_EQ(p.model, "sonnet");
  EXPECT_EQ(p.note_language, "auto");
  EXPECT_EQ(p.sidebar_width, 210);
  EXPECT_EQ(p.list_width, 340);
  EXPECT_EQ(p.note_split, 0.5);
  EXPECT_EQ(p.dictionary_list_width, 340);
  EXPECT_TRUE(p.auto_process);
  EXPECT_TRUE(p.notify);
  EXPECT_TRUE(p.auto_checks);
  EXPECT_FALSE(p.auto_update);
  EXPECT_FALSE(p.queue_paused);
  EXPECT_FALSE(p.claude_api);
  // Unset is distinct from an empty path: the field is an optional, and an empty string in the
  // file gives a present, empty value.
  EXPECT_FALSE(p.library_path);
}

TEST_F(PrefsTest, FileLivesInTheDataHomeUnlessNamed) {
  EXPECT_EQ(*Prefs::file(), dir / ".local/share/kavro/settings.json");
  setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
  EXPECT_EQ(*Prefs::file(), dir / "xdg/kavro/settings.json");
  setenv("KAVRO_PREFS", "", 1);  // empty counts as unset
  // This variable has no say in where the file lives, so the path stays the one from
  // XDG_DATA_HOME.
  setenv("KAVRO_HOME", (dir / "elsewhere").c_str(), 1);
  EXPECT_EQ(*Prefs::file(), dir / "xdg/kavro/settings.json");
  // SetUp does not clear this one, so it is taken back here before it can reach later tests.
  unsetenv("KAVRO_HOME");
  setenv("KAVRO_PREFS", "/tmp/x.json", 1);
  EXPECT_EQ(*Prefs::file(), "/tmp/x.json");
}

TEST_F(PrefsTest, MigratesTheEarlierDomainOnFirstStart) {
  auto path = use_file();
  platform::FakeDefaults earlier{std::string(kPlist)};
  // The file does not exist yet, which is what makes load turn to the earlier domain.
  Prefs p = Prefs::load(earlier);
  EXPECT_EQ(p.model, "opus & more");
  EXPECT_EQ(p.sidebar_width, 250.5);
  EXPECT_TRUE(p.queue_paused);
  EXPECT_EQ(p.min_minutes, 5u);
  // The array also holds an empty dictionary; the typed list drops items that are not strings.
  EXPECT_EQ(p.folders, std::vector<std::string>{"Work"});
  const Json& v = p.values;
  // An integer too large for 64 bits becomes null instead of wrapping or losing digits. The next
  // one, 2^64 - 1, still fits as unsigned and must come through exactly.
  EXPECT_TRUE(v["big"].is_null());
  EXPECT_EQ(v["huge"].get<std::uint64_t>(), 18446744073709551615ull);
  EXPECT_EQ(v["when"], "2024-02-29T23:59:58Z");
  EXPECT_TRUE(v["blob"].is_null());
  EXPECT_TRUE(v["bad"].is_null());
  // Dictionary order kept in memory; the file is sorted.
  EXPECT_EQ(v.begin().key(), "model");
  // The property list gives big before bad, so finding bad first in the text shows that the writer
  // sorted the keys.
  std::string file = slurp(path);
  EXPECT_LT(file.find("\"bad\""), file.find("\"big\""));
  EXPECT_NE(file.find("\"model\" : \"opus & more\""), std::string::npos);
}

TEST_F(PrefsTest, AnEarlierDomainThatDoesNotParseGivesDefaults) {
  auto path = use_file();
  // Three ways to fail: a root that is not a dictionary, text that is not XML, and a key with no
  // value after it.
  for (const char* text : {"<plist><array/></plist>", "not xml", "<plist><dict><key>a</key></dict></plist>"}) {
    // The load of the round before wrote an empty object here. Left in place, it would be read as
    // the preferences and the earlier domain would not be consulted.
    std::filesystem::remove(path);
    platform::FakeDefaults earlier{std::string(text)};
    EXPECT_FALSE(Prefs::earlier_values(earlier)) << text;
    Prefs p = Prefs::load(earlier);
    EXPECT_EQ(p.values, Json::object());
    EXPECT_EQ(slurp(path), "{\n\n}");
  }
  EXPECT_FALSE(Prefs::earlier_values());  // nothing on this system
}

TEST_F(PrefsTest, TypedFieldRules) {
  // The checks are plain function pointers, so these lambdas cannot capture anything.
  struct Case {
    const char* json;
    void (*check)(const Prefs&);
  };
  // Widths and splits take numbers or numeric text and are clamped: 1000 becomes 320, -5 becomes
  // 260, and text such as "wide" gives the default. Minutes take only a non-negative integer, so
  // both 5.0 and "5" give 0. Switches take only JSON booleans: "true" leaves queue_paused false,
  // and 0 leaves auto_process at its default of true.
  const Case cases[] = {
      {R"({"sidebarWidth":"250"})", [](const Prefs& p) { EXPECT_EQ(p.sidebar_width, 250); }},
      {R"({"sidebarWidth":"wide"})", [](const Prefs& p) { EXPECT_EQ(p.sidebar_width, 210); }},
      {R"({"sidebarWidth":1000})", [](const Prefs& p) { EXPECT_EQ(p.sidebar_width, 320); }},
      {R"({"noteSplit":0.1})", [](const Prefs& p) { EXPECT_EQ(p.note_split, 0.3); }},
      {R"({"listWidth":-5})", [](const Prefs& p) { EXPECT_EQ(p.list_width, 260); }},
      {R"({"minMinutes":-3})", [](const Prefs& p) { EXPECT_EQ(p.min_minutes, 0u); }},
      {R"({"minMinutes":5.0})", [](const Prefs& p) { EXPECT_EQ(p.min_minutes, 0u); }},
      {R"({"minMinutes":5})", [](const Prefs& p) { EXPECT_EQ(p.min_minutes, 5u); }},
      {R"({"minMinutes":"5"})", [](const Prefs& p) { EXPECT_EQ(p.min_minutes, 0u); }},
      {R"({"claudeConnection":"API"})", [](const Prefs& p) { EXPECT_FALSE(p.claude_api); }},
      {R"({"claudeConnection":"api"})", [](const Prefs& p) { EXPECT_TRUE(p.claude_api); }},
      {R"({"queuePaused":"true"})", [](const Prefs& p) { EXPECT_FALSE(p.queue_paused); }},
      {R"({"autoProcess":0})", [](const Prefs& p) { EXPECT_TRUE(p.auto_process); }},
      {R"({"folders":["A",3,"B"]})",
       [](const Prefs& p) { EXPECT_EQ(p.folders, (std::vector<std::string>{"A", "B"})); }},
      {R"({"folderIcons":{"A":"star","B":3}})",
       [](const Prefs& p) {
         // A bad entry is dropped by itself: B has a number for its icon, and A is still kept.
         EXPECT_EQ(p.folder_icons.size(), 1u);
         EXPECT_EQ(p.folder_icons.at("A"), "star");
       }},
      {R"({"libraryPath":""})", [](const Prefs& p) { EXPECT_EQ(p.library_path, std::string()); }},
      {R"({"libraryPath":3})", [](const Prefs& p) { EXPECT_FALSE(p.library_path); }},
      {R"({"model":7})", [](const Prefs& p) { EXPECT_EQ(p.model, "sonnet"); }},
      {R"({"SUAutomaticallyUpdate":true,"SUEnableAutomaticChecks":false})",
       [](const Prefs& p) {
         EXPECT_TRUE(p.auto_update);
         EXPECT_FALSE(p.auto_checks);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // Goes straight from values to fields, so neither the file nor the earlier domain plays a
    // part.
    Prefs p = Prefs::from_values(Json::parse(c.json));
    c.check(p);
  }
}

TEST_F(PrefsTest, SetKeepsPlacesAndUnknownKeysSurviveASave) {
  auto path = use_file();
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << R"({"zeta":{"deep":[1,2.5]},"model":"opus","Alpha":1})";
  Prefs p = Prefs::load(none);
  EXPECT_EQ(p.model, "opus");
  // A set changes the raw value and the typed field together, so the new value can be read without
  // a reload.
  p.set("model", "haiku");
  p.set("notify", false);
  EXPECT_EQ(p.model, "haiku");
  EXPECT_FALSE(p.notify);
  std::vector<std::string> keys;
  for (auto& [k, v] : p.values.items()) keys.push_back(k);
  // A changed key stays where it was and a new one goes to the end.
  EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "model", "Alpha", "notify"}));
  p.save();
  // The file is sorted by byte value, which puts the capital A of Alpha before the lower-case
  // keys. Keys without a typed field, nested ones included, are written back unchanged.
  EXPECT_EQ(slurp(path),
            "{\n  \"Alpha\" : 1,\n  \"model\" : \"haiku\",\n  \"notify\" : false,\n  \"zeta\" : {\n"
            "    \"deep\" : [\n      1,\n      2.5\n    ]\n  }\n}");
  EXPECT_EQ(Prefs::load(none).values["zeta"], p.values["zeta"]);
}

TEST_F(PrefsTest, AnUnreadableFileIsNeverOverwritten) {
  auto path = use_file();
  std::filesystem::create_directories(path.parent_path());
  platform::FakeDefaults earlier{std::string(kPlist)};
  // Text cut short, and two texts that are valid JSON but not objects. All three count as
  // unreadable, since preferences must be an object.
  for (const char* text : {"{\"model\": \"opus\",", "[1,2]", "null"}) {
    SCOPED_TRACE(text);
    std::ofstream(path) << text;
    Prefs p = Prefs::load(earlier);
    EXPECT_EQ(p.model, "opus & more");  // the run uses the migrated preferences
    EXPECT_EQ(slurp(path), text);
    p.set("notify", false);
    testing::internal::CaptureStderr();
    // This save reports its failure on stderr instead of returning it, so the test captures the
    // stream to see it.
    p.save();
    std::string err = testing::internal::GetCapturedStderr();
    // A search from the end limited to position 0 can match only at the start, so this tests the
    // message's prefix.
    EXPECT_EQ(err.rfind("Could not save the preferences: leaving ", 0), 0u) << err;
    EXPECT_NE(err.find(path.string()), std::string::npos);
    EXPECT_EQ(slurp(path), text);
    // Naming the path explicitly does not get round the refusal.
    EXPECT_FALSE(p.save_to(path));
  }
}

TEST_F(PrefsTest, SaveFailureIsPrintedAndMemoryKept) {
  // A plain file stands where the folder should be, so the path cannot be created even by a user
  // whom permissions would not stop.
  auto blocker = dir.write("plain-file", "x");
  setenv("KAVRO_PREFS", (blocker / "settings.json").c_str(), 1);
  Prefs p = Prefs::from_values(Json::object());
  p.set("model", "opus");
  testing::internal::CaptureStderr();
  p.save();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("Could not save the preferences: ", 0), 0u);
  EXPECT_EQ(p.model, "opus");
}

TEST_F(PrefsTest, TheOneWriterKeepsAChangeOnlyOnceWritten) {
  auto path = use_file();
  // The number among the skipped sources is not a path; the lists built from it below leave it
  // out.
  Prefs p = Prefs::from_values(Json{{"model", "opus"}, {"skippedSources", {"/b", 3, "/a"}}});
  ASSERT_TRUE(prefs::write(p, [](Prefs& q) { q.set("notify", false); }, false));
  EXPECT_FALSE(p.notify);
  EXPECT_NE(slurp(path).find("\"notify\" : false"), std::string::npos) << slurp(path);
  // The result is sorted and a path already present is not added twice: adding /a to /b and /a
  // still gives two entries.
  EXPECT_EQ(prefs::skipped_with(p, "/a"), (Json{"/a", "/b"}));
  EXPECT_EQ(prefs::skipped_with(p, "/c"), (Json{"/a", "/b", "/c"}));

  // A file that cannot be replaced: memory stays as the file holds it.
  std::ofstream(path) << "[1]";
  // The change sets a key and then replaces the whole object, so a failed write must discard
  // everything it did, not just single sets.
  auto failed = prefs::write(p, [](Prefs& q) {
    q.set("model", "haiku");
    q = Prefs::from_values(Json{{"model", "haiku"}});
  }, false);
  // Must stop the test here, because the next line reads the error, which exists only on failure.
  ASSERT_FALSE(failed);
  EXPECT_EQ(prefs::could_not_save(failed.error()).rfind("Could not save the preferences: leaving ", 0), 0u);
  EXPECT_EQ(p.model, "opus");
  EXPECT_FALSE(p.notify);
  EXPECT_EQ(slurp(path), "[1]");

  // Snapshot mode writes nothing and keeps the change.
  ASSERT_TRUE(prefs::write(p, [](Prefs& q) { q.set("model", "haiku"); }, true));
  EXPECT_EQ(p.model, "haiku");
  EXPECT_EQ(slurp(path), "[1]");
}

// Another copy, or another writer of this one (the intake's autoSince),
// wrote since these preferences were read: a write sets only the keys its
// change touches, on top of what the file holds now, and keeps its mode.
TEST_F(PrefsTest, AWriteSetsOnlyItsKeysOnTopOfTheFileAndKeepsItsMode) {
  auto path = use_file();
  std::filesystem::create_directories(path.parent_path());
  // Objects compared whatever their keys' order.
  auto plain = [](const Json& j) { return nlohmann::json::parse(j.dump()); };
  struct Case {
    const char* name;
    prefs::Change change;
    // Needs std::function rather than a plain pointer, because one check captures the comparison
    // helper.
    std::function<void(const Json&)> check;
  };
  std::vector<Case> cases = {
      {"a key set", [](Prefs& q) { q.set("queuePaused", true); },
       [](const Json& file) {
         EXPECT_EQ(file["queuePaused"], true);
         EXPECT_EQ(file["model"], "haiku");  // not set back to what this copy read
         EXPECT_EQ(file["autoSince"], "2027-01-02T00:00:00+01:00");
       }},
      {"a key inside an object",
       [](Prefs& q) {
         // This copy read pocket as false, while the file says true by the time of the write. Only
         // wispr differs from what was read, so only wispr may change inside the object.
         Json a = q.values["autoImport"];
         a["wispr"] = true;
         q.set("autoImport", a);
       },
       [&](const Json& file) { EXPECT_EQ(plain(file["autoImport"]), plain(Json{{"wispr", true}, {"pocket", true}})); }},
      {"a key taken out",
       [](Prefs& q) {
         // Removal is expressed by rebuilding the preferences without the key. The write has to
         // tell this from uvPath, which is also absent from this copy but only because it was
         // added after the read.
         Json v = q.values;
         v.erase("notify");
         q = Prefs::from_values(v);
       },
       [](const Json& file) {
         EXPECT_FALSE(file.contains("notify"));
         EXPECT_EQ(file["uvPath"], "/u/uv");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(path) << R"({"model": "opus", "notify": true, "autoImport": {"wispr": false, "pocket": false}})";
    ::chmod(path.c_str(), 0600);
    // The file exists with an object in it, so this copy's view is fixed here, before the second
    // writer below replaces the contents.
    Prefs p = Prefs::load();
    // Meanwhile, elsewhere.
    std::ofstream(path) << R"({"model": "haiku", "notify": true, "autoSince": "2027-01-02T00:00:00+01:00",)"
                           R"( "autoImport": {"wispr": false, "pocket": true}, "uvPath": "/u/uv"})";
    ASSERT_TRUE(prefs::write(p, c.change, false));
    auto file = Json::parse(slurp(path));
    c.check(file);
    EXPECT_EQ(plain(p.values), plain(file));  // and memory holds what the file holds
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask removes the file type bits and leaves the permissions to compare.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
  }
}

TEST_F(PrefsTest, SnapshotModeNeitherReadsNorWrites) {
  auto path = use_file();
  setenv("KAVRO_SNAPSHOT", "/tmp/shot", 1);
  platform::FakeDefaults earlier{std::string(kPlist)};
  // The earlier domain still supplies values in this mode; only the write that normally ends a
  // first start is left out.
  Prefs p = Prefs::load(earlier);
  EXPECT_EQ(p.model, "opus & more");
  p.set("model", "x");
  p.save();
  EXPECT_FALSE(std::filesystem::exists(path));
}

// The home's places come before the system's, the installer's first.
TEST_F(PrefsTest, UvFallsBackToTheFirstCandidate) {
  Prefs p = Prefs::from_values(Json::object());
  std::string home = dir.path().string();
  // The same object is asked again after each file appears and gives a new answer, so the lookup
  // depends on what is on disk at the time of the call.
  EXPECT_EQ(p.uv().find("homebrew"), std::string::npos);
  bool system_uv = std::filesystem::exists("/usr/local/bin/uv") || std::filesystem::exists("/usr/bin/uv");
  // With a uv installed on the system that one may be found first, so the bare fallback is checked
  // only where there is none.
  if (!system_uv) { EXPECT_EQ(p.uv(), home + "/.local/bin/uv"); }
  dir.write(".cargo/bin/uv", "");
  EXPECT_EQ(p.uv(), home + "/.cargo/bin/uv");
  dir.write(".local/bin/uv", "");
  EXPECT_EQ(p.uv(), home + "/.local/bin/uv");
  // A path set by the user is returned as it is, even though nothing exists there.
  p.set("uvPath", "/nowhere/uv");
  EXPECT_EQ(p.uv(), "/nowhere/uv");
}

TEST(Plist, Values) {
  auto v = plist::parse(
      "<plist><array><string>a&lt;b&#233;&#x41;</string><string/><false/><integer>-9223372036854775808</integer>"
      "<integer>-9223372036854775809</integer><real>1e3</real><real>-inf</real>"
      "<!-- note --><string><![CDATA[<x>]]></string></array></plist>");
  ASSERT_TRUE(v) << v.error().full();
  Json j = prefs::json(*v);
  // Decimal 233 is é and hexadecimal 41 is A. The lowest signed 64-bit integer is kept, one below
  // it becomes null, and so does infinity, which JSON cannot express.
  EXPECT_EQ(j, Json::parse(R"(["a<béA","",false,-9223372036854775808,null,1000.0,null,"<x>"])"));
  EXPECT_FALSE(plist::parse("<plist><string>open</plist>"));
  // A month of 13 fails the whole parse, unlike an integer out of range, which only becomes null.
  EXPECT_FALSE(plist::parse("<plist><date>2024-13-01T00:00:00Z</date></plist>"));
  // A value inside 512 containers is read, inside 513 refused.
  auto nested = [](int levels) {
    std::string out = "<plist>";
    for (int i = 0; i < levels; ++i) out += "<array>";
    out += "<true/>";
    for (int i = 0; i < levels; ++i) out += "</array>";
    return out + "</plist>";
  };
  EXPECT_TRUE(plist::parse(nested(512)));
  auto past = plist::parse(nested(513));
  ASSERT_FALSE(past);
  EXPECT_EQ(past.error().full(), "values nested too deeply at line 1");
  // A key given twice keeps its later value at the place of the first, in a
  // large dictionary too, read in time linear in its keys.
  std::string dict = "<plist><dict><key>k0</key><true/>", array = "<plist><array><string>k0</string><true/>";
  // The array carries the same text and values as the dictionary, with strings in place of keys,
  // so its time is a baseline for everything but the key handling.
  for (int i = 1; i < 30'000; ++i) {
    dict += fmt::format("<key>k{}</key><integer>{}</integer>", i, i);
    array += fmt::format("<string>k{}</string><integer>{}</integer>", i, i);
  }
  dict += "<key>k0</key><false/></dict></plist>";
  array += "<string>k0</string><false/></array></plist>";
  double as_array = test_support::least_cpu([&] { (void)prefs::json(*plist::parse(array)); });
  double as_dict = test_support::least_cpu([&] {
    Json d = prefs::json(*plist::parse(dict));
    // Keys k0 to k29999 make 30,000; the second k0 replaces the value and adds no entry.
    ASSERT_EQ(d.size(), 30'000u);
    EXPECT_EQ(d.items().begin().key(), "k0");
    EXPECT_EQ(d.front(), false);
  });
  // Comparing with the array makes the limit independent of the machine's speed, and the constant
  // absorbs noise in short runs. Searching all earlier keys for each new one would take about 450
  // million comparisons.
  EXPECT_LT(as_dict, 10 * as_array + 0.05) << as_dict << " s against " << as_array << " s";
  std::string deep;
  for (int i = 0; i < 2000; ++i) deep += "<array>";
  // Unclosed and far past the limit: it has to come back as an error and not use up the stack.
  EXPECT_FALSE(plist::parse(deep));
  EXPECT_EQ(plist::date_text(plist::Date{0}), "1970-01-01T00:00:00Z");
  // One second before the epoch belongs to the previous day, so the division into days must round
  // down, not toward zero.
  EXPECT_EQ(plist::date_text(plist::Date{-1}), "1969-12-31T23:59:59Z");
}

}  // namespace
