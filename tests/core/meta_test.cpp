/*
 * Checks recording metadata from JSON text to the files on disk: Meta::parse builds a record, the
 * id functions choose folder names, and meta::read and meta::update work on a folder's meta.json.
 * Ids and stored files depend on each other, because id_for compares the source_path that update
 * has written; the numbering test therefore alternates the two calls. Tests that write files make
 * their own TempDir, so they share no state. Two tests use threads, one for parsing and one for
 * updating, and compare results after joining them.
 */
#include "core/meta.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/files.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

TEST(MetaRecord, ReadsFields) {
  // "Status" differs from "status" only in case and must not replace "processing", so member names
  // match exactly. The nested "connectors" value is skipped without failing the parse.
  auto m = Meta::parse(R"({
 "id": "20250301-090500",
 "title": "Weekly",
 "duration": 12,
 "step": 3,
 "status": "processing",
 "pid": -5,
 "step_seconds": {"audio": 2.5, "transcribe": 40},
 "connectors": ["x", {"y": null}],
 "Status": "ignored",
 "error": null
})");
  ASSERT_TRUE(m) << m.error().full();
  EXPECT_EQ(m->id, "20250301-090500");
  EXPECT_EQ(m->title, "Weekly");
  EXPECT_EQ(m->duration, 12.0);
  EXPECT_EQ(m->step, 3);
  EXPECT_EQ(m->status, "processing");
  EXPECT_EQ(m->pid, -5);
  EXPECT_EQ(m->step_seconds, (StepSeconds{{"audio", 2.5}, {"transcribe", 40.0}}));
  EXPECT_FALSE(m->error);
  EXPECT_FALSE(m->source);

  auto empty = Meta::parse(" {} \n");
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, Meta{});

  // An array fills the record by position: "a" goes to id, "T" to title, null leaves the third
  // member absent, and the integer 1 becomes the duration 1.0.
  auto list = Meta::parse(R"(["a", "T", null, 1])");
  ASSERT_TRUE(list);
  EXPECT_EQ(list->id, "a");
  EXPECT_EQ(list->title, "T");
  EXPECT_EQ(list->duration, 1.0);
}

// Steps given in any order, one of them twice: held by name, the last
// value of a step kept, and found by name.
TEST(MetaRecord, StepSecondsByName) {
  auto m = Meta::parse(R"({"id": "a", "step_seconds": {"turns": 4, "audio": 1, "diarize": 2, "audio": 3}})");
  ASSERT_TRUE(m) << m.error().full();
  ASSERT_TRUE(m->step_seconds);
  const StepSeconds& s = *m->step_seconds;
  // Copying the entries out checks the iteration order as well: audio, diarize, turns, whatever
  // order the text used. The first audio value, 1, has been replaced by 3.
  std::vector<std::pair<std::string, double>> held(s.begin(), s.end());
  EXPECT_EQ(held, (std::vector<std::pair<std::string, double>>{{"audio", 3}, {"diarize", 2}, {"turns", 4}}));
  for (const auto& [step, seconds] : std::vector<std::pair<const char*, double>>{{"audio", 3}, {"turns", 4}}) {
    ASSERT_TRUE(s.contains(step)) << step;
    EXPECT_EQ(s.find(step)->second, seconds) << step;
  }
  // Near misses for a lookup by name: an empty name, a prefix of "audio", a longer form of it, a
  // name that sorts between two held ones and one that sorts after the last.
  for (const char* absent : {"", "aud", "audios", "transcribe", "zz"}) {
    EXPECT_FALSE(s.contains(absent)) << absent;
    EXPECT_EQ(s.find(absent), s.end()) << absent;
  }
  EXPECT_EQ(s, (StepSeconds{{"turns", 4}, {"diarize", 2}, {"audio", 3}}));
}

TEST(MetaRecord, TextsKeptOnceReadAndChangeAsTheirOwn) {
  // Read in several threads at once, as the library's readers do.
  std::vector<Meta> read(8);
  {
    std::vector<std::thread> readers;
    // The vector has its full size before the threads start and each thread writes only its own
    // element, so the results need no lock. Odd records get an empty kind, even ones a null kind.
    for (std::size_t i = 0; i < read.size(); ++i)
      readers.emplace_back([&, i] {
        auto m = Meta::parse(i % 2 ? R"({"id": "a", "source": "call", "status": "done", "kind": ""})"
                                   : R"({"id": "a", "source": "call", "status": "done", "kind": null})");
        // ASSERT_TRUE returns from the lambda only. A failed parse leaves a default record at this
        // index, and the checks after the join then fail too.
        ASSERT_TRUE(m) << m.error().full();
        read[i] = std::move(*m);
      });
    for (auto& t : readers) t.join();
  }
  for (std::size_t i = 0; i < read.size(); ++i) {
    const Meta& m = read[i];
    EXPECT_EQ(m.source, "call");
    EXPECT_EQ(m.status, std::optional<std::string>("done"));
    // Compares addresses, not contents: records parsed in different threads must refer to the same
    // stored "done".
    EXPECT_EQ(&*m.status, &*read[0].status) << "each text is kept once";
    if (i % 2) {
      ASSERT_TRUE(m.kind) << "an empty text is not an absent one";
      EXPECT_EQ(*m.kind, "");
    } else {
      EXPECT_FALSE(m.kind);
      EXPECT_EQ(m.kind.value_or("conversation"), "conversation");
    }
  }
  // Records 0 and 1 differ only in kind, null against empty, and that alone must make them
  // unequal. Records 0 and 2 both have null.
  EXPECT_NE(read[0], read[1]);
  EXPECT_EQ(read[0], read[2]);
  // A change is the record's own.
  Meta changed = read[0];
  // The copy starts out referring to the same stored texts as read[0]. Assigning must give it
  // another text; writing into the shared one would change each record that holds "done".
  changed.status = std::string("failed");
  changed.source.reset();
  changed.kind = std::optional<std::string>("memo");
  EXPECT_EQ(*read[0].status, "done");
  EXPECT_EQ(*read[0].source, "call");
  EXPECT_FALSE(read[0].kind);
  EXPECT_EQ(changed.status, "failed");
  EXPECT_FALSE(changed.source);
  EXPECT_EQ(std::optional<std::string>(changed.kind), std::optional<std::string>("memo"));
  EXPECT_NE(changed, read[0]);
  // The old values return by other routes, plain literals and nullopt, and the records are equal
  // again, so equality does not depend on how a field was set.
  changed.status = "done";
  changed.source = "call";
  changed.kind = std::nullopt;
  EXPECT_EQ(changed, read[0]);
}

TEST(MetaRecord, LongTextsReadBackWholeAndChangeAsTheirOwn) {
  // Each of the texts held compact, at the lengths around the string's own
  // room (15), with a NUL, a multi-byte character and 100 KB.
  const std::string texts[] = {"", "a", std::string(15, 'b'), std::string(16, 'c'), "2025-01-01T00:50:00+01:00",
                               std::string("x\0y", 3), "Zürich ☕ équipe", std::string(100000, 'd')};
  for (const std::string& text : texts) {
    // Traces the length instead of the text, which keeps 100 KB out of a failure message.
    SCOPED_TRACE(text.size());
    Json j = {{"id", "a"},        {"title", text},      {"recorded_at", text},
              {"queued_at", text}, {"source_path", text}, {"started_at", text}};
    // JSON allows no raw control characters inside a string, so the text with a NUL has to be
    // rendered with an escape before parse can accept it.
    auto m = Meta::parse(files::render(j));
    ASSERT_TRUE(m) << m.error().full();
    for (const CompactText* t : {&m->title, &m->recorded_at, &m->queued_at, &m->source_path, &m->started_at}) {
      ASSERT_TRUE(*t) << "an empty text is not an absent one";
      EXPECT_EQ(**t, text);
      EXPECT_EQ(std::optional<std::string>(*t), text);
    }
    // A copy changed, reset or moved from leaves the first whole.
    Meta copy = *m;
    EXPECT_EQ(copy, *m);
    copy.title = std::string(text + "!");
    copy.recorded_at.reset();
    // The move carries over both the changed title and the absent recorded_at. From here on copy
    // is not read again, only moved and the untouched *m.
    Meta moved = std::move(copy);
    EXPECT_EQ(*m->title, text);
    EXPECT_EQ(*m->recorded_at, text);
    EXPECT_EQ(*moved.title, text + "!");
    EXPECT_FALSE(moved.recorded_at);
    EXPECT_EQ(moved.recorded_at.value_or("none"), "none");
    EXPECT_NE(moved, *m);
    // Assigns once from a string_view and once from an optional string, and both must bring back
    // equality with the first record.
    moved.title = std::string_view(text);
    moved.recorded_at = std::optional<std::string>(text);
    EXPECT_EQ(moved, *m);
  }
  auto absent = Meta::parse(R"({"id": "a", "title": null})");
  ASSERT_TRUE(absent);
  EXPECT_FALSE(absent->title);
  EXPECT_EQ(absent->title, std::nullopt);
  // Absent and empty stay apart in comparisons too: a null title equals nullopt but not an empty
  // CompactText.
  EXPECT_NE(absent->title, CompactText(""));
}

TEST(MetaRecord, BadInputs) {
  // The two pid values lie one step outside a signed 32-bit integer, whose range is -2147483648 to
  // 2147483647. step takes integers only, so 3.0 fails, while duration takes any JSON number but
  // no text. A null id fails although a null title is accepted. A repeated status fails, whereas a
  // step repeated inside step_seconds keeps its last value.
  const char* cases[] = {
      R"({"id": null})",
      R"({"pid": 2147483648})",
      R"({"pid": -2147483649})",
      R"({"step": 3.0})",
      R"({"step": "3"})",
      R"({"duration": "12"})",
      R"({"title": 5})",
      R"({"status": "done", "status": "failed"})",
      R"({"step_seconds": {"audio": null}})",
      R"({"step_seconds": []})",
      R"([1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18])",
      R"("meta")",
      "12",
      R"({} [])",
  };
  for (const char* text : cases) EXPECT_FALSE(Meta::parse(text)) << text;
  // The cause has to name the repeated member, so that a reader of the error can find it in the
  // file.
  auto dup = Meta::parse(R"({"status": "done", "status": "failed"})");
  EXPECT_NE(dup.error().cause().find("status"), std::string::npos);
}

TEST(MetaRecord, RepairThroughFilesRead) {
  TempDir dir;
  auto p = dir.write("meta.json", R"({"duration": NaN, "progress": Infinity, "id": "x"})");
  // files::read accepts NaN and Infinity, which are not valid JSON, and both fields come out
  // absent instead of failing the file.
  auto m = files::read<Meta>(p);
  ASSERT_TRUE(m) << m.error().full();
  EXPECT_FALSE(m->duration);
  EXPECT_FALSE(m->progress);
  auto q = dir.write("m2.json", R"({"step_seconds": {"a": NaN}})");
  // The same tolerance does not reach into step_seconds: a step needs a number, just as a null
  // step is refused in BadInputs, so the whole read fails.
  auto bad = files::read<Meta>(q);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message(), "parsing " + q.string());
  // Bytes that are not UTF-8, even in a member that is skipped, fail the read.
  auto u = dir.write("m3.json", "{\"connectors\": [\"caf\xe9\"], \"id\": \"x\"}");
  // The message starts with "reading", not "parsing", which tells bad bytes apart from bad JSON.
  auto not_utf8 = files::read<Meta>(u);
  ASSERT_FALSE(not_utf8);
  EXPECT_EQ(not_utf8.error().message(), "reading " + u.string());
}

TEST(Identifier, BaseFromStem) {
  // Eight digits, optional separators and six digits give a date-time id, and what follows is
  // dropped: "20250301-0905001" becomes "20250301-090500". Thirteen digits are too few and stay as
  // they are. In other stems a run of spaces or punctuation becomes one hyphen, trimmed at the
  // ends, so "Réunion équipe (2)" gives "Réunion-équipe-2"; letters of any script and underscores
  // stay. If nothing is left, the id is "recording".
  struct Case {
    const char* stem;
    const char* id;
  } cases[] = {
      {"20250301_090500", "20250301-090500"},
      {"20250301090500", "20250301-090500"},
      {"20250301 090500 Weekly sync", "20250301-090500"},
      {"20250301-0905001", "20250301-090500"},
      {"2025030109050", "2025030109050"},
      {"20250301--090500", "20250301-090500"},
      {"Réunion équipe (2)", "Réunion-équipe-2"},
      {"a_b", "a_b"},
      {"---", "recording"},
      {"()", "recording"},
      {"", "recording"},
      {"  call with Bob!  ", "call-with-Bob"},
      {"日本語 メモ", "日本語-メモ"},
  };
  for (const auto& c : cases) EXPECT_EQ(meta::base_id(c.stem), c.id) << c.stem;
}

TEST(Identifier, StemsOfNames) {
  TempDir dir;
  // Only the last extension is cut off. The stem "call.2025" remains, and its dot turns into a
  // hyphen.
  EXPECT_EQ(meta::id_for(dir.path(), "/x/call.2025.m4a"), "call-2025");
  EXPECT_EQ(meta::id_for(dir.path(), "/x/.memo"), "memo");
  EXPECT_EQ(meta::id_for(dir.path(), "/x/memo."), "memo");
  EXPECT_EQ(meta::id_for(dir.path(), ""), "recording");
  // The lone byte E9 is not valid UTF-8 and is dropped from the id.
  EXPECT_EQ(meta::id_for(dir.path(), "/x/caf\xe9.m4a"), "caf");
}

TEST(Identifier, ReuseAndNumbering) {
  TempDir dir;
  fs::path data = dir / "data";
  fs::create_directories(data);
  fs::path a = dir.write("in/talk.m4a", "a");
  fs::path b = dir.write("other/talk.m4a", "b");
  fs::path c = dir.write("third/talk.wav", "c");

  // id_for only proposes a name. The id is taken once its folder exists and the meta.json there
  // records a source_path, which is why both steps follow before the next question.
  std::string id = meta::id_for(data, a);
  EXPECT_EQ(id, "talk");
  fs::create_directories(data / id);
  ASSERT_TRUE(meta::update(data / id, Json::object({{"source_path", meta::resolved(a)}})));
  // The stored source is this very file, so asking again gives the same id and not "talk-2".
  EXPECT_EQ(meta::id_for(data, a), "talk");

  EXPECT_EQ(meta::id_for(data, b), "talk-2");
  fs::create_directories(data / "talk-2");
  ASSERT_TRUE(meta::update(data / "talk-2", Json::object({{"source_path", meta::resolved(b)}})));
  // The .wav file has the same stem. "talk" belongs to a and "talk-2" to b, so the count goes on
  // to 3.
  EXPECT_EQ(meta::id_for(data, c), "talk-3");

  // A folder with no meta.json, or with source_path null, is reused.
  fs::create_directories(data / "memo");
  EXPECT_EQ(meta::id_for(data, "/any/memo.m4a"), "memo");
  fs::create_directories(data / "note");
  ASSERT_TRUE(meta::update(data / "note", Json::object({{"source_path", nullptr}})));
  EXPECT_EQ(meta::id_for(data, "/any/note.m4a"), "note");
  // Another kind of value counts as another source.
  fs::create_directories(data / "n");
  ASSERT_TRUE(meta::update(data / "n", Json::object({{"source_path", 5}})));
  EXPECT_EQ(meta::id_for(data, "/any/n.m4a"), "n-2");
}

TEST(Identifier, UnreadableMetaIsNotFree) {
  TempDir dir;
  // Three ways in which a name can be occupied without a usable source: cut-off JSON, JSON that is
  // not an object, and a plain file where the folder would be. Each one is passed over, so the
  // answer is "talk-4".
  dir.write("data/talk/meta.json", "{\"source_path\": ");
  dir.write("data/talk-2/meta.json", "[1]");
  dir.write("data/talk-3", "a plain file");
  EXPECT_EQ(meta::id_for(dir / "data", "/x/talk.m4a"), "talk-4");
}

TEST(Resolved, Forms) {
  TempDir dir;
  fs::path f = dir.write("a/real.m4a", "x");
  fs::create_directory_symlink(dir / "a", dir / "link");
  // The path through the link and the direct one must give the same text; otherwise one recording
  // could get two ids.
  EXPECT_EQ(meta::resolved(dir / "link" / "real.m4a"), fs::canonical(f).string());
  fs::path missing = dir.path() / "x" / "." / "y" / ".." / "z.m4a";
  std::string want = (dir.path() / "x" / "y" / ".." / "z.m4a").string();
  // Nothing exists at this path, so there are no links to follow. Doubled slashes and "."
  // disappear but ".." stays, since cancelling "y/.." would name another place if y were a link.
  EXPECT_EQ(meta::resolved(dir.path().string() + "/x//./y/../z.m4a"), want);
  EXPECT_EQ(meta::resolved(""), "");
  EXPECT_EQ(meta::resolved("rel/file.m4a"), (fs::current_path() / "rel" / "file.m4a").string());
}

TEST(MetaRead, MissingOrBrokenIsEmpty) {
  TempDir dir;
  EXPECT_EQ(meta::read(dir.path()), Json::object());
  dir.write("meta.json", "{oops");
  EXPECT_EQ(meta::read(dir.path()), Json::object());
  dir.write("meta.json", R"({"a": 1, "b": NaN, "a": 2})");
  // A repeated member holds its last value, 2, and NaN reads as null. This reader returns plain
  // JSON and does not check members as Meta::parse does.
  EXPECT_EQ(meta::read(dir.path()).dump(), R"({"a":2,"b":null})");
}

TEST(MetaUpdate, MergesInPlaceAndAppends) {
  TempDir dir;
  auto first = meta::update(dir.path(), Json::object({{"status", "waiting"}, {"error", "x"}, {"step", 1}}));
  ASSERT_TRUE(first) << first.error().full();
  // step and error keep their places and take the new values; pid and kind are new and go to the
  // end. A null is stored as a value and does not remove the member.
  auto r = meta::update(dir.path(), Json::object({{"step", 2}, {"error", nullptr}, {"pid", 7}, {"kind", "memo"}}));
  ASSERT_TRUE(r);
  std::string want = "{\n \"status\": \"waiting\",\n \"error\": null,\n \"step\": 2,\n \"pid\": 7,\n \"kind\": \"memo\"\n}";
  EXPECT_EQ(slurp(dir / "meta.json"), want);
  // The returned document must match what was written, so a caller can use it without reading the
  // file again.
  EXPECT_EQ(r->dump(), (*files::read<Json>(dir / "meta.json")).dump());

  // Changes that are not an object change nothing, but the file is written.
  fs::remove(dir / "meta.json.part");
  dir.write("meta.json", R"({"k":1})");
  // The file changes only in layout: the compact text comes back with one member per line and an
  // indent of one space.
  ASSERT_TRUE(meta::update(dir.path(), Json::array({1})));
  EXPECT_EQ(slurp(dir / "meta.json"), "{\n \"k\": 1\n}");
}

TEST(MetaUpdate, UnparseableFileIsKept) {
  TempDir dir;
  const char* broken = "{\"status\": \"done\", \"title\": \"Keep me\"";
  dir.write("meta.json", broken);
  // The text lacks its closing brace. Treating it as empty would write a file with only the status
  // and lose the title, so update has to fail and leave the bytes alone.
  auto r = meta::update(dir.path(), Json::object({{"status", "waiting"}}));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "parsing " + (dir / "meta.json").string());
  EXPECT_EQ(slurp(dir / "meta.json"), broken);

  dir.write("meta.json", "[\"not an object\"]");
  EXPECT_FALSE(meta::update(dir.path(), Json::object({{"status", "waiting"}})));
  EXPECT_EQ(slurp(dir / "meta.json"), "[\"not an object\"]");

  fs::remove(dir / "meta.json");
  fs::create_directory(dir / "meta.json");
  // A directory in the file's place is an error, unlike a missing file, which counts as an empty
  // object. In the next check the folder itself is missing, and update does not create it.
  EXPECT_FALSE(meta::update(dir.path(), Json::object({{"status", "waiting"}})));
  EXPECT_FALSE(meta::update(dir / "no-such-folder", Json::object({{"a", 1}})));
}

TEST(MetaUpdate, ConcurrentUpdatesLoseNothing) {
  TempDir dir;
  constexpr int kThreads = 8, kEach = 25;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // Each update reads the whole file, merges and writes it back. If two of them overlapped
      // without a lock, the later write would drop the other's new key.
      for (int i = 0; i < kEach; ++i)
        ASSERT_TRUE(meta::update(dir.path(), Json::object({{fmt::format("k{}_{}", t, i), i}, {"last", t}})));
    });
  for (auto& th : threads) th.join();
  Json all = meta::read(dir.path());
  // 8 threads times 25 keys make 200, plus the one "last" key they all overwrite: 201.
  EXPECT_EQ(all.size(), size_t{kThreads * kEach + 1});
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kEach; ++i) EXPECT_EQ(all[fmt::format("k{}_{}", t, i)], i);
}

TEST(SafeId, PathComponents) {
  EXPECT_TRUE(meta::is_safe_id("20250301-090500"));
  EXPECT_TRUE(meta::is_safe_id("a..b"));
  // Dots matter only when they form the whole name, so "a..b" passes while "." and ".." fail. The
  // last entry gives its length, 3, because a plain literal would end at the NUL.
  for (std::string_view bad : std::initializer_list<std::string_view>{"", ".", "..", "a/b", "../x", "a\\b", std::string_view("a\0b", 3)})
    EXPECT_FALSE(meta::is_safe_id(bad)) << bad;
  // An id that fails is-safe is replaced by the folder's last component; a trailing slash there
  // makes no difference.
  EXPECT_EQ(meta::id_or_folder("../../etc", "/lib/data/talk"), "talk");
  EXPECT_EQ(meta::id_or_folder("", "/lib/data/talk/"), "talk");
  EXPECT_EQ(meta::id_or_folder("ok", "/lib/data/talk"), "ok");
  // The root has no last component, so the result can be empty.
  EXPECT_EQ(meta::id_or_folder("/", "/"), "");
}
