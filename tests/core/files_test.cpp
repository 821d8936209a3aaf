/*
 * Tests reading and writing of JSON and text files against a real temporary folder. The reading
 * side covers the repair of bare NaN and Infinity, the split between "reading" and "parsing"
 * errors, size caps, special files, and the bounds of a library folder. The writing side fixes two
 * text layouts byte for byte and checks that a replaced file is either wholly new or still the old
 * one, with no temporary file left beside it. Some tests fork processes, plant links or make
 * pipes, so they rely on a POSIX system.
 */
#include "core/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <set>
#include <thread>

#include <fmt/format.h>

#include <gtest/gtest.h>

#include "core/state_file.h"
#include "tests/support/planted_links.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

// The repair has to follow strings and their escapes. In "x\"NaN" the escaped quote does not end
// the string, so its NaN stays; in "Infinity\\" the backslash is itself escaped, so the quote does
// close it and the bare NaN after it is replaced. The minus belongs to -Infinity but not to -NaN,
// which becomes -null and is still invalid JSON.
TEST(Repair, TurnsBareNonNumbersIntoNull) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {R"({"a": NaN, "b": -Infinity, "c": Infinity})", R"({"a": null, "b": null, "c": null})"},
      {R"(["NaN", "x\"NaN", "Infinity\\", NaN])", R"(["NaN", "x\"NaN", "Infinity\\", null])"},
      {"NaNNaN", "nullnull"},
      {"-NaN", "-null"},
      {R"({"t": "a\\"} NaN)", R"({"t": "a\\"} null)"},
      {"[1.5, 2e3, true]\n", "[1.5, 2e3, true]\n"},
      {"nan Nan INFINITY", "nan Nan INFINITY"},
  };
  for (const auto& c : cases) EXPECT_EQ(files::without_non_numbers(c.in), c.out) << c.in;
}

TEST(Read, RepairsNonNumbersAndKeepsStrings) {
  TempDir dir;
  auto p = dir.write("meta.json", R"({"duration": NaN, "progress": -Infinity, "t": "NaN \"Infinity"})");
  auto r = files::read<Json>(p);
  ASSERT_TRUE(r) << r.error().full();
  EXPECT_TRUE((*r)["duration"].is_null());
  EXPECT_TRUE((*r)["progress"].is_null());
  EXPECT_EQ((*r)["t"], "NaN \"Infinity");
}

// The outer context tells which stage failed: opening, reading and the UTF-8 check count as
// "reading", bad JSON as "parsing". An empty file is a parse error here, not an absent value.
TEST(Read, BadInputs) {
  TempDir dir;
  fs::create_directory(dir / "folder.json");
  dir.write("empty.json", "");
  dir.write("broken.json", "{\n  \"a\": 1,\n  \"b\" 2\n}");
  // The lone byte e9 is an accented e in Latin-1 but an incomplete sequence in UTF-8. It is tried
  // both in a value and in a key.
  dir.write("latin1.json", "{\"a\": \"caf\xe9\"}");
  dir.write("latin1_key.json", "{\"caf\xe9\": 1}");
  dir.write("trailing.json", "{} x");
  dir.write("minus_nan.json", "[-NaN]");
  struct Case {
    const char* name;
    const char* outer;  // expected outermost context
    const char* inner;  // text the cause must contain
  } cases[] = {
      {"missing.json", "reading", "No such file"},
      {"folder.json", "reading", "directory"},
      {"latin1.json", "reading", "UTF-8"},
      {"latin1_key.json", "reading", "UTF-8"},
      {"empty.json", "parsing", "line 1"},
      {"broken.json", "parsing", "line 3"},
      {"trailing.json", "parsing", "line 1"},
      {"minus_nan.json", "parsing", "line 1"},
  };
  for (const auto& c : cases) {
    auto p = dir / c.name;
    auto r = files::read<Json>(p);
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error().message(), fmt::format("{} {}", c.outer, p.string())) << c.name;
    EXPECT_NE(r.error().cause().find(c.inner), std::string::npos) << c.name << ": " << r.error().full();
  }
}

TEST(Read, FirstParseErrorIsReported) {
  // The repaired text would fail at another place; the position is the file's.
  TempDir dir;
  // Column 2 is the NaN itself. After repair the text would be [null, } and the first error would
  // be the brace at column 8, a place that does not match the file on disk.
  auto p = dir.write("a.json", "[NaN, }");
  auto r = files::read<Json>(p);
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().cause().find("column 2"), std::string::npos) << r.error().full();
}

// The result has three outcomes: an error, success without a value for a missing file, and success
// with one. A folder or an empty file does exist, so both are errors and not absence.
TEST(ReadOptional, AbsentExistingAndFolder) {
  TempDir dir;
  auto none = files::read_optional<Json>(dir / "nothing.json");
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->has_value());

  auto p = dir.write("x.json", R"({"k": [1, 2]})");
  auto some = files::read_optional<Json>(p);
  ASSERT_TRUE(some);
  ASSERT_TRUE(some->has_value());
  // The first star opens the result, the second the optional inside it.
  EXPECT_EQ((**some)["k"][1], 2);

  fs::create_directory(dir / "sub");
  auto folder = files::read_optional<Json>(dir / "sub");
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().message(), "reading " + (dir / "sub").string());

  auto empty = files::read_optional<Json>(dir.write("e.json", ""));
  EXPECT_FALSE(empty);
}

TEST(Read, NumberKindsSurviveARoundTrip) {
  // 12.0 must not collapse into 12, and 18446744073709551615 is the largest unsigned 64-bit value,
  // which neither a signed integer nor a double can hold exactly.
  auto v = json::parse(R"({"d": 12.0, "i": 12, "n": -3, "f": 2.5, "big": 18446744073709551615})");
  ASSERT_TRUE(v);
  EXPECT_EQ(files::render(*v),
            "{\n \"d\": 12.0,\n \"i\": 12,\n \"n\": -3,\n \"f\": 2.5,\n \"big\": 18446744073709551615\n}");
}

// The shared layout indents by one space per level, keeps members in insertion order and ends
// without a newline. Changing any of this changes the bytes of every file written this way.
TEST(SharedWriter, GoldenText) {
  Json meta = Json::object();
  meta["status"] = "done";
  meta["step"] = 6;
  meta["step_seconds"] = Json::object({{"audio", 2.5}});
  meta["pid"] = nullptr;
  EXPECT_EQ(files::render(meta),
            "{\n"
            " \"status\": \"done\",\n"
            " \"step\": 6,\n"
            " \"step_seconds\": {\n"
            "  \"audio\": 2.5\n"
            " },\n"
            " \"pid\": null\n"
            "}");

  // Empty lists and objects stay on one line at any depth, unlike in the state layout, which opens
  // them up.
  Json nested = Json::object();
  nested["z"] = Json::array({1, Json::array(), Json::object(), Json::array({true, "x"})});
  nested["a"] = Json::object();
  EXPECT_EQ(files::render(nested),
            "{\n"
            " \"z\": [\n"
            "  1,\n"
            "  [],\n"
            "  {},\n"
            "  [\n"
            "   true,\n"
            "   \"x\"\n"
            "  ]\n"
            " ],\n"
            " \"a\": {}\n"
            "}");
  EXPECT_EQ(files::render(Json::object()), "{}");
}

TEST(Scalars, BothWritersShareThem) {
  struct Case {
    Json value;
    const char* text;
  } cases[] = {
      {nullptr, "null"},
      {true, "true"},
      {false, "false"},
      {-42, "-42"},
      {uint64_t{7}, "7"},
      {12.0, "12.0"},
      {0.1, "0.1"},
      {-0.5, "-0.5"},
      {1e300, "1e+300"},
      {std::nan(""), "null"},
      {-HUGE_VAL, "null"},
      {"a\"b\\c/d", R"("a\"b\\c/d")"},
      {"\b\t\n\f\r\x01\x1f\x7f", R"("\b\t\n\f\r\u0001\u001f)" "\x7f\""},
      {"Réunion ✓", "\"Réunion ✓\""},
  };
  for (const auto& c : cases) {
    std::string shared = files::render(c.value);
    std::string state = state_file::render(c.value);
    EXPECT_EQ(shared, c.text);
    EXPECT_EQ(state, c.text);
    // Non-finite numbers were written as null and cannot be read back as a double, so they are
    // left out of the exact round trip.
    if (c.value.is_number_float() && std::isfinite(c.value.get<double>())) {
      auto back = json::parse(shared);
      ASSERT_TRUE(back);
      EXPECT_EQ(back->get<double>(), c.value.get<double>());
    }
  }
}

// The state layout uses two spaces per level, a space on both sides of the colon, sorted keys, and
// a blank line inside empty containers.
TEST(StateWriter, GoldenText) {
  Json prefs = Json::object();
  prefs["queuePaused"] = false;
  prefs["model"] = "sonnet";
  prefs["folders"] = Json::array();
  prefs["autoProcess"] = true;
  EXPECT_EQ(state_file::render(prefs),
            "{\n"
            "  \"autoProcess\" : true,\n"
            "  \"folders\" : [\n"
            "\n"
            "  ],\n"
            "  \"model\" : \"sonnet\",\n"
            "  \"queuePaused\" : false\n"
            "}");

  Json v = Json::object();
  v["autoProcess"] = 1;
  v["autoImport.pocket"] = 2;
  v["Zeta"] = Json::array({Json::object({{"to", "b"}, {"from", "a"}}), Json::object()});
  EXPECT_EQ(state_file::render(v),
            "{\n"
            "  \"Zeta\" : [\n"
            "    {\n"
            "      \"from\" : \"a\",\n"
            "      \"to\" : \"b\"\n"
            "    },\n"
            "    {\n"
            "\n"
            "    }\n"
            "  ],\n"
            "  \"autoImport.pocket\" : 2,\n"
            "  \"autoProcess\" : 1\n"
            "}");
  EXPECT_EQ(state_file::render(Json::object()), "{\n\n}");

  // write appends to what the string already holds. The depth of 1 indents the closing bracket by
  // two spaces but not the opening one, which is expected to follow a key on the same line.
  std::string out = "x";
  state_file::write(Json::array(), 1, out);
  EXPECT_EQ(out, "x[\n\n  ]");
}

// The names in a folder.
std::set<std::string> names_in(const fs::path& folder) {
  // A set makes the comparison independent of the order in which the system lists entries, which
  // is not fixed.
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
  return out;
}

TEST(SharedWriter, ReplacesLeavingNothingBeside) {
  TempDir dir;
  auto target = dir / "meta.json";
  Json a = Json::object({{"b", 1}, {"a", 2}});
  ASSERT_TRUE(files::write(target, a));
  EXPECT_EQ(slurp(target), "{\n \"b\": 1,\n \"a\": 2\n}");
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"meta.json"});

  // The written layout reads back to the same object, order kept.
  auto back = files::read<Json>(target);
  ASSERT_TRUE(back);
  // Comparing dumps also compares the order of members, b before a.
  EXPECT_EQ(back->dump(), a.dump());
}

// Writers killed mid-way leave their temporary files; the next write of the
// same file removes those of writers that are gone, never a live writer's
// nor another file's, and old-style names only once they are an hour old.
TEST(SharedWriter, TheNextWriteRemovesTheLeftoversOfWritersThatAreGone) {
  TempDir dir;
  auto target = dir / "settings.json";
  // Four MiB make each write long enough for the kill to have a fair chance of landing before the
  // rename.
  std::string big(4 << 20, 'x');
  int left = 0;
  // Whether a kill hits a half-written file is a matter of timing, so the wait grows from 20 ms to
  // 153 ms over at most 20 rounds, and the first leftover ends the loop.
  for (int round = 0; round < 20 && left == 0; ++round) {
    pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      // The child must not leave this loop, or it would go on running the test in a second
      // process; the signal from the parent is its only way out.
      for (;;) (void)files::replace(target, big);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20 + round * 7));
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    // The count comes after waitpid, when the writer is certainly gone and can no longer rename or
    // create files.
    for (const auto& name : names_in(dir.path())) left += name.ends_with(".tmp") ? 1 : 0;
  }
  ASSERT_GT(left, 0) << "no writer was killed mid-way";

  // A live writer (a process that is alive) and other leftovers.
  pid_t live = ::fork();
  // This child writes nothing; it only keeps a process id in use, so that a temporary file named
  // after it belongs to a running process.
  if (live == 0) {
    ::pause();
    ::_exit(0);
  }
  const std::string kept_live = fmt::format(".settings.json.kavro-{}-00000000000000ab.tmp", live);
  const std::string fresh_old = ".settings.json.0123456789abcdef.tmp";
  const std::string stale_old = ".settings.json.fedcba9876543210.tmp";
  // The id 999999999 lies above the highest one Linux gives out, so no such process runs. The file
  // must survive only because it belongs to meta.json and not to settings.json.
  const std::string other = ".meta.json.kavro-999999999-00000000000000cd.tmp";
  for (const auto& name : {kept_live, fresh_old, stale_old, other}) spit(dir / name, "part");
  // An old-style name holds no process id, so age decides. 61 minutes puts one file just past the
  // hour, while the other keeps the time of its creation and stays.
  auto hour_ago = fs::file_time_type::clock::now() - std::chrono::minutes(61);
  fs::last_write_time(dir / stale_old, hour_ago);

  ASSERT_TRUE(files::replace(target, "{}"));
  // Gone are the stale old-style file and what the killed writers of the loop above left behind,
  // since those carry the same target name.
  EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"settings.json", kept_live, fresh_old, other}));
  ::kill(live, SIGKILL);
  ::waitpid(live, nullptr, 0);
  // Once that writer is gone too, the next write takes its file away.
  ASSERT_TRUE(files::replace(target, "{}"));
  // The waitpid before this write matters: a killed child that has not been waited for remains as
  // a zombie and keeps its process id.
  EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"settings.json", fresh_old, other}));
}

TEST(SharedWriter, Failures) {
  TempDir dir;
  // None of these ends in a usable file name: one ends in two dots, one in a single dot, and the
  // root has no last part at all.
  for (auto p : {dir / "..", fs::path("/"), dir / "sub" / "."}) {
    auto r = files::write(p, Json::object());
    ASSERT_FALSE(r) << p;
    EXPECT_EQ(r.error().cause(), "not a file path");
  }
  // The refusal comes before anything touches the disk, so neither a temporary file nor the folder
  // sub appears.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 0);

  // Temporary file cannot be made: the folder is missing.
  auto missing = dir / "nowhere" / "meta.json";
  auto r = files::write(missing, Json::object());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "writing " + missing.string());

  // Rename fails (the target is a non-empty folder): the target stays.
  fs::create_directories(dir / "meta.json" / "x");
  // A file cannot be renamed over a folder, so the failure comes only after the temporary file was
  // made. The listing below shows that it was removed again.
  auto r2 = files::write(dir / "meta.json", Json::object());
  ASSERT_FALSE(r2);
  EXPECT_EQ(r2.error().message(), "writing " + (dir / "meta.json").string());
  EXPECT_TRUE(fs::is_directory(dir / "meta.json" / "x"));
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"meta.json"});
}

// The state writer takes finished text and has its own context word, "replacing", but must keep
// the same promises: the whole content swapped, nothing left beside it, and the target untouched
// on failure.
TEST(StateReplace, ReplacesAndErrors) {
  TempDir dir;
  auto target = dir / "state.json";
  dir.write("state.json", "old");
  ASSERT_TRUE(state_file::replace(target, "{\n\n}"));
  EXPECT_EQ(slurp(target), "{\n\n}");
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"state.json"});

  // The target need not exist beforehand, and a name without an extension works as well.
  ASSERT_TRUE(state_file::replace(dir / "settings", "x"));
  EXPECT_EQ(slurp(dir / "settings"), "x");

  fs::create_directories(dir / "calendar.json" / "x");
  auto r = state_file::replace(dir / "calendar.json", "{}");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "replacing " + (dir / "calendar.json").string());
  // The file written beside goes again.
  EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"calendar.json", "settings", "state.json"}));

  auto r2 = state_file::replace(dir / "none" / "state.json", "{}");
  ASSERT_FALSE(r2);
  EXPECT_EQ(r2.error().message(), "replacing " + (dir / "none" / "state.json").string());
}

// Readers need not know which writer made a file. Members are looked up by key because the state
// layout sorts them, so their order differs between the two texts.
TEST(Writers, ReadBothLayouts) {
  Json v = Json::object({{"b", Json::array({1, 2.5, "x"})}, {"a", Json::object()}, {"c", Json::array()}});
  for (const auto& text : {files::render(v), state_file::render(v)}) {
    auto back = json::parse(text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ((*back)["b"], v["b"]);
    EXPECT_TRUE((*back)["a"].is_object());
    EXPECT_TRUE((*back)["c"].is_array());
    EXPECT_NE(text.back(), '\n');
  }
}

// What a link points to decides, not the link itself: one to a regular file reads normally, while
// links to devices are refused like the pipe.
TEST(Read, OnlyRegularFilesLinksFollowed) {
  TempDir dir;
  dir.write("real/note.json", R"({"k": 1})");
  fs::create_symlink(dir / "real/note.json", dir / "linked.json");
  auto linked = files::read<Json>(dir / "linked.json");
  ASSERT_TRUE(linked) << linked.error().full();
  EXPECT_EQ((*linked)["k"], 1);

  // A device grows without end and a pipe blocks: both are refused at once.
  ASSERT_EQ(::mkfifo((dir / "note.json").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir / "dictionary.yml");
  // Reading the null device ends at once with no data, so without a check of the file type it
  // would pass for an empty file.
  fs::create_symlink("/dev/null", dir / "meta.json");
  for (const char* name : {"note.json", "dictionary.yml", "meta.json"}) {
    auto p = dir / name;
    auto reading = std::async(std::launch::async, [p] { return files::read_text(p); });
    // Opening a pipe for reading waits until someone opens it for writing, so the read runs on its
    // own thread, where a hang shows up as a timeout instead of stopping the whole test run.
    if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      // Unblock the reader before failing.
      int w = ::open(p.c_str(), O_WRONLY | O_NONBLOCK);
      // Opening the write end lets the blocked open return, and closing it gives the reader its
      // end of file. Otherwise the test would hang on leaving, because the future made by
      // std::async waits in its destructor for the task to finish.
      if (w >= 0) ::close(w);
      FAIL() << name << " blocked";
    }
    auto r = reading.get();
    ASSERT_FALSE(r) << name;
    EXPECT_EQ(r.error().full(), fmt::format("reading {}: not a regular file", p.string()));
  }
}

// The expected cap is worked out here with std::filesystem, so files::size_cap must split names in
// just the same way, odd paths included.
TEST(Read, CapOfAKindGoesByTheNameAsPathsTellIt) {
  // The name, extension and stem as std::filesystem splits them.
  auto expected = [](const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    // A few results surprise. transcript.tar.gz has the stem transcript.tar and gets only 64 MiB;
    // a name such as .txt is all stem and has no extension; x.MD does not match because case
    // counts.
    if (ext == ".md" || ext == ".txt" || p.stem() == "transcript") return 512 * files::kMiB;
    // A trailing slash leaves the filename empty, so a/note.json/ falls through to 64 MiB.
    if (p.filename() == "note.json") return 256 * files::kMiB;
    return 64 * files::kMiB;
  };
  const char* paths[] = {"transcript.md", "/a/b/transcript", "transcript.tar.gz", "a/transcript.", "x/.md", ".txt",
                         "..md", "a/..", "a/.", "a.md/", "a/note.json", "a/note.json/", "note.json.md", "/",
                         "", "a/b.txt", "a.b/c", "transcript/", "a/notes.json", "x.MD", ".transcript"};
  for (const char* p : paths) EXPECT_EQ(files::size_cap(p), expected(p)) << p;
}

TEST(Read, StopsAtTheCapOfItsKind) {
  struct Case {
    const char* name;
    std::size_t cap;
  };
  // transcript.json gets the large cap through its stem, synthese.md through its extension.
  const Case cases[] = {
      {"transcript.md", 512 * files::kMiB}, {"synthese.md", 512 * files::kMiB}, {"transcript.json", 512 * files::kMiB},
      {"note.json", 256 * files::kMiB},     {"meta.json", 64 * files::kMiB},    {"dictionary.yml", 64 * files::kMiB},
  };
  TempDir dir;
  for (const auto& c : cases) {
    EXPECT_EQ(files::size_cap(dir / c.name), c.cap) << c.name;
    // A sparse file one byte over the cap: refused before anything is read.
    auto p = dir.write(c.name, "");
    // Extending an empty file this way gives it the size without the data, so even 512 MiB and one
    // byte take up almost no disk space.
    ASSERT_EQ(::truncate(p.c_str(), static_cast<off_t>(c.cap + 1)), 0);
    auto r = files::read_text(p);
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error().full(), fmt::format("reading {}: larger than {} MiB, more than such a file ever holds",
                                            p.string(), c.cap / files::kMiB));
  }
  // read_whole takes any cap: at it the file is read, past it not.
  auto p = dir.write("small.json", "12345");
  // The old text shows that the output is replaced and not appended to. The cap is inclusive: five
  // bytes pass a cap of 5. Past it the output is left empty, so a caller cannot mistake earlier
  // content for the file's.
  std::string out = "old";
  EXPECT_TRUE(files::read_whole(p, out, 5));
  EXPECT_EQ(out, "12345");
  EXPECT_EQ(files::read_whole(p, out, 4).status, files::ReadStatus::TooLarge);
  EXPECT_EQ(out, "");
}

// Both writers must report the system's own reason as the cause and leave the earlier content
// whole, which rules out truncating the target before the new text is written.
TEST(Writers, AFailedWriteLeavesTheOldContent) {
  TempDir dir;
  // The writes are refused (as on a full disk).
  struct Case {
    const char* target;
    const char* context;
    std::function<Result<>(const fs::path&)> write;
  };
  const Case cases[] = {
      {"meta.json", "writing", [](const fs::path& p) { return files::write(p, Json::object({{"new", 1}})); }},
      {"state.json", "replacing", [](const fs::path& p) { return state_file::replace(p, "{\"new\": 1}"); }},
  };
  for (const auto& c : cases) {
    auto target = dir.write(c.target, "{\"old\": true}");
    files::testing::refuse_writes(target);
    auto r = c.write(target);
    // The refusal is lifted before the first assertion, because a failing ASSERT leaves the
    // function and would otherwise leave writes to this path refused.
    files::testing::refuse_writes(target, false);
    ASSERT_FALSE(r) << c.target;
    EXPECT_EQ(r.error().message(), fmt::format("{} {}", c.context, target.string())) << c.target;
    EXPECT_EQ(r.error().cause(), std::strerror(ENOSPC)) << c.target;
    EXPECT_EQ(slurp(target), "{\"old\": true}") << c.target;
    // The same write now succeeds, so the failed attempt left nothing behind that stands in its
    // way.
    ASSERT_TRUE(c.write(target)) << c.target;
  }
}

TEST(ReadOptional, AbsentThroughLinksAndFolders) {
  // Whatever has no metadata is absent: a dangling link, a name below a
  // file, a name in a missing folder.
  TempDir dir;
  // The link itself exists, yet following it finds no file, and that is what counts.
  fs::create_symlink(dir / "gone.json", dir / "dangling.json");
  auto plain = dir.write("plain.json", "{}");
  for (const fs::path& p : {dir / "dangling.json", plain / "x.json", dir / "missing" / "x.json"}) {
    auto r = files::read_optional<Json>(p);
    ASSERT_TRUE(r) << p << ": " << r.error().full();
    EXPECT_FALSE(r->has_value()) << p;
  }
}

TEST(Read, FilesThatSayNoSizeAreReadToTheirEnd) {
  // /proc gives its files size 0 and hands them out a page at a time; the
  // lines of cpuinfo stay the same from read to read (their numbers may not).
  auto lines = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
  auto info = files::read_text("/proc/cpuinfo");
  ASSERT_TRUE(info) << info.error().full();
  // A reader that trusted the reported size of 0 would return an empty text here.
  EXPECT_EQ(lines(*info), lines(slurp("/proc/cpuinfo")));
  // More than 4096 bytes shows that the reading did not stop after one page of that size.
  EXPECT_GT(info->size(), 4096u);
}

// The two routes are compared with each other and not with fixed results, so a change to the rules
// of one must be made in the other as well, down to the wording of errors.
TEST(ReadInFolder, EveryFileReadsAsItDoesByPathWithinTheLibrary) {
  // A library with one recording folder, a folder linked inside it and one
  // linked out of it; each file read relative to its held folder gives what
  // reading it by path within the library gives, errors word for word.
  TempDir dir;
  dir.write("lib/rec/ok.json", R"({"k": [1, NaN]})");
  dir.write("lib/rec/broken.json", "{\"a\" 1}");
  dir.write("lib/rec/latin1.json", "{\"a\": \"caf\xe9\"}");
  dir.write("lib/rec/empty.json", "");
  dir.write("lib/other/shared.json", R"({"shared": true})");
  dir.write("outside/secret.json", R"({"secret": 1})");
  fs::create_directory(dir / "lib/rec/sub.json");
  // This link leaves the recording folder but stays in the library, while the next one leaves
  // both. The bound that matters is the library, not the folder a file is read from.
  fs::create_symlink(dir / "lib/other/shared.json", dir / "lib/rec/inside.json");
  fs::create_symlink(dir / "outside/secret.json", dir / "lib/rec/out.json");
  fs::create_symlink(dir / "lib/rec/gone.json", dir / "lib/rec/dangling.json");
  ASSERT_EQ(::mkfifo((dir / "lib/rec/pipe.json").c_str(), 0600), 0);
  fs::create_directory_symlink(dir / "lib/rec", dir / "lib/linked");
  fs::create_directory_symlink(dir / "outside", dir / "lib/away");
  dir.write("lib/plain", "not a folder");

  const files::Within library(dir / "lib");
  const files::OpenFolder root(library);
  const char* names[] = {"ok.json",     "broken.json", "latin1.json", "empty.json", "missing.json", "sub.json",
                         "inside.json", "out.json",    "dangling.json", "pipe.json",  "secret.json"};
  for (const char* folder : {"rec", "linked", "away", "nothing", "plain"}) {
    // For nothing and plain there is no folder to open. That is not checked here; it has to show
    // in the reads below, with the same outcome as by path.
    const files::OpenFolder held(root, folder);
    for (const char* name : names) {
      auto by_path = files::read_optional<Json>(dir / "lib" / folder / name, &library);
      auto in_folder = files::read_optional<Json>(held, name);
      auto at = fmt::format("{}/{}", folder, name);
      // This must be an ASSERT: the lines after it open both results according to the state of
      // one, which is valid only if they agree.
      ASSERT_EQ(bool(in_folder), bool(by_path)) << at;
      if (by_path) {
        // The optionals themselves are compared, so a file absent by one route must be absent by
        // the other.
        EXPECT_EQ(*in_folder, *by_path) << at;
      } else {
        EXPECT_EQ(in_folder.error().full(), by_path.error().full()) << at;
      }
      // The required form turns absence into an error, so names such as missing.json and
      // dangling.json now have their messages compared too.
      auto required = files::read<Json>(held, name);
      auto required_by_path = files::read<Json>(dir / "lib" / folder / name, &library);
      ASSERT_EQ(bool(required), bool(required_by_path)) << at;
      if (!required) {
        EXPECT_EQ(required.error().full(), required_by_path.error().full()) << at;
      }
    }
  }
}

// A sibling whose name begins with the library's name is outside it, by path
// and by the open file; so is a link from the library into it.
TEST(ReadInFolder, ASiblingNamedLikeTheLibraryIsOutside) {
  // The name data2 begins with data, so comparing paths as plain strings would take it for part of
  // the library; dat is the opposite case, a shorter name that the library's begins with.
  TempDir dir;
  dir.write("data/rec/a.json", "{}");
  dir.write("data2/rec/a.json", "{}");
  dir.write("dat/a.json", "{}");
  fs::create_symlink(dir / "data2/rec/a.json", dir / "data/rec/link.json");
  const files::Within library(dir / "data");
  struct Case {
    const char* path;
    bool inside;
  } cases[] = {{"data/rec/a.json", true}, {"data2/rec/a.json", false}, {"dat/a.json", false}, {"data/rec/link.json", false}};
  for (const Case& c : cases) {
    fs::path p = dir / c.path;
    // The check goes by where the path really leads: data/rec/link.json lies below the library by
    // name but resolves into data2, so it is outside.
    EXPECT_EQ(library.holds(p), c.inside) << c.path;
    files::Fd fd(::open(p.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_GE(fd.get(), 0) << c.path;
    // The second form judges the file that is already open. Its answer concerns the file the
    // descriptor refers to, even if the path is later made to point elsewhere.
    EXPECT_EQ(library.holds(fd.get(), p), c.inside) << c.path;
    // Leading outside is an error even for an optional read; reporting such a file as absent would
    // hide the reason.
    auto read = files::read_optional<Json>(p, &library);
    if (c.inside) {
      ASSERT_TRUE(read) << c.path << ": " << read.error().full();
      EXPECT_TRUE(read->has_value()) << c.path;
    } else {
      ASSERT_FALSE(read) << c.path;
      EXPECT_NE(read.error().full().find("leads out of its folder"), std::string::npos) << read.error().full();
    }
  }
}

// Each writer runs through the same helper with its target, a neighbouring name and the text the
// target should hold. The lambdas reduce the result to a bool, so the error text plays no part
// here.
TEST(Writers, NeverWriteThroughAPlantedLink) {
  TempDir dir;
  const fs::path folder = dir / "r";
  test_support::expect_no_write_through(
      folder, "meta.json", "meta.json.part",
      [&] { return files::write(folder / "meta.json", Json::object({{"new", 1}})).has_value(); }, "{\n \"new\": 1\n}");
  test_support::expect_no_write_through(
      folder, "state.json", "state.json.tmp", [&] { return state_file::replace(folder / "state.json", "{}").has_value(); },
      "{}");
  // The text is passed on as it is, without either JSON layout, so the expected content is exactly
  // the argument. The octal 0600 stands for reading and writing by the owner alone.
  test_support::expect_no_write_through(
      folder, "config.json", "config.json.tmp",
      [&] { return files::replace(folder / "config.json", "[1]", "writing {}", 0600).has_value(); }, "[1]");
}
