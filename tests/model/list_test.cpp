#include "app/model/library_list.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include <thread>

#include <gtest/gtest.h>

#include "app/model/folder_rules.h"
#include "tests/model/fixture.h"

namespace {

using library::Sidebar;

class ListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);  // Paris, without the zone files
    tzset();
  }
  std::vector<std::string> ids(const library::Refs& refs) {
    std::vector<std::string> out;
    for (const Recording* r : refs) out.push_back(r->meta.id);
    return out;
  }
  std::vector<std::string> ids(const std::vector<Recording>& rs) {
    std::vector<std::string> out;
    for (const Recording& r : rs) out.push_back(r.meta.id);
    return out;
  }
  // Those of all that match search, each looked at on its own, in order.
  std::vector<std::string> matching_each(const std::vector<Recording>& all, const std::string& search) {
    std::vector<std::string> out;
    for (const Recording& r : all)
      if (Recording::matches(r, search)) out.push_back(r.meta.id);
    return out;
  }
  // The library of n recordings, read whole.
  std::vector<Recording> read_all(std::size_t n) {
    auto all = library::load(lib.path());
    EXPECT_EQ(all.size(), n);
    return all;
  }
  Library lib;
};

TEST_F(ListTest, LoadKeepsRecordingFoldersNewestFirst) {
  lib.meta("b", R"({"recorded_at": "2025-03-03T09:00:00+01:00"})");
  lib.meta("a", R"({"recorded_at": "2025-03-03T09:00:00+01:00"})");
  lib.meta("c", R"({"recorded_at": "2025-03-04T09:00:00+01:00"})");
  lib.meta("d", R"({"recorded_at": "2025-03-03T07:30:00Z"})");  // 08:30 local
  lib.meta("e-undated", R"({})");
  lib.meta("f-bad-date", R"({"recorded_at": "soon"})");
  lib.meta("g-broken", "{");
  lib.put("no-meta", "note.json", "{}");
  lib.put(".queue.lock", "", "");
  std::filesystem::remove_all(lib.path() / ".queue.lock");
  {
    std::ofstream(lib.path() / ".queue.lock") << "123";
    std::ofstream(lib.path() / "loose.txt") << "x";
  }
  std::filesystem::create_directories(lib.path() / "folder-meta" / "meta.json");
  auto all = library::load(lib.path());
  EXPECT_EQ(ids(all), (std::vector<std::string>{"c", "a", "b", "d", "e-undated", "f-bad-date"}));
  EXPECT_TRUE(library::load(lib.path() / "missing").empty());
}

TEST_F(ListTest, ManyFoldersLoadInOrder) {
  for (int i = 0; i < 150; ++i)
    lib.meta(fmt::format("r{:03}", i), fmt::format(R"({{"recorded_at": "2025-01-01T{:02}:{:02}:00Z"}})", i / 60, i % 60));
  auto all = library::load(lib.path());
  ASSERT_EQ(all.size(), 150u);
  EXPECT_EQ(all.front().meta.id, "r149");
  EXPECT_EQ(all.back().meta.id, "r000");
}

TEST_F(ListTest, ListsQueueAndSections) {
  lib.meta("w-nokind", R"({"status": "waiting", "queued_at": "2025-01-02", "recorded_at": "2025-03-04T10:00:00+01:00"})");
  lib.meta("w-first", R"({"status": "waiting", "recorded_at": "2025-03-04T09:00:00+01:00"})");
  lib.meta("p", R"({"status": "processing", "queued_at": "2025-01-09", "kind": "conversation", "recorded_at": "2025-03-03T09:00:00+01:00"})");
  lib.meta("done-nokind", R"({"status": "done", "recorded_at": "2025-03-03T08:00:00+01:00"})");
  lib.meta("memo", R"({"status": "done", "kind": "memo", "recorded_at": "2025-03-02T08:00:00+01:00"})");
  lib.meta("failed", R"({"status": "failed", "kind": "memo"})");
  lib.meta("filed", R"({"status": "done", "kind": "conversation"})");
  lib.put("filed", "state.json", R"({"folder": "Work"})");
  auto all = library::load(lib.path());

  EXPECT_EQ(ids(library::queue(all)), (std::vector<std::string>{"p", "w-first", "w-nokind"}));
  EXPECT_EQ(ids(library::listed(all, Sidebar::All, "")), (std::vector<std::string>{"p", "done-nokind", "filed"}));
  EXPECT_EQ(ids(library::listed(all, Sidebar::Actions, "")), ids(library::listed(all, Sidebar::All, "")));
  EXPECT_EQ(ids(library::listed(all, Sidebar::Memos, "")), (std::vector<std::string>{"memo", "failed"}));
  EXPECT_EQ(ids(library::listed(all, Sidebar::Review, "")), (std::vector<std::string>{"failed"}));
  EXPECT_EQ(ids(library::listed(all, Sidebar::folder("Work"), "")), (std::vector<std::string>{"filed"}));
  EXPECT_TRUE(library::listed(all, Sidebar::folder("work"), "").empty());

  moment::Date today{2025, 3, 4};
  auto queue = library::sections(library::listed(all, Sidebar::Queue, ""), Sidebar::Queue, today);
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_EQ(queue[0].title, "Now");
  EXPECT_EQ(ids(queue[0].recordings), (std::vector<std::string>{"p"}));
  EXPECT_EQ(queue[1].title, "In line");
  lib.meta("p", R"({"status": "done", "kind": "conversation", "recorded_at": "2025-03-03T09:00:00+01:00"})");
  all = library::load(lib.path());
  queue = library::sections(library::listed(all, Sidebar::Queue, ""), Sidebar::Queue, today);
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_EQ(queue[0].title, "In line");

  auto days = library::sections(library::listed(all, Sidebar::All, ""), Sidebar::All, today);
  ASSERT_EQ(days.size(), 2u);
  EXPECT_EQ(days[0].title, "Yesterday");
  EXPECT_EQ(ids(days[0].recordings), (std::vector<std::string>{"p", "done-nokind"}));
  EXPECT_EQ(days[1].title, "Undated");
}

// What load works out ahead (the local time of recorded_at) must not outlive
// an edit of the loaded recording, nor a reload of its folder.
TEST_F(ListTest, AnswersFollowEditsAfterLoading) {
  moment::Date today{2025, 3, 4};
  lib.meta("a", R"({"status": "done", "recorded_at": "2025-03-04T09:00:00+01:00"})");
  lib.put("a", "note.json", R"({"actions": [{"id": "x", "owner": "S1"}, {"id": "y", "owner": "S2"}]})");
  lib.put("a", "transcript.json", R"({"speakers": [{"label": "S1", "display": "Ann", "is_owner": true},
                                                   {"label": "S2", "display": "Bo"}]})");
  lib.meta("b", R"({"status": "done", "kind": "conversation", "recorded_at": "2025-03-03T18:00:00+01:00"})");
  auto all = library::load(lib.path());
  ASSERT_EQ(ids(all), (std::vector<std::string>{"a", "b"}));
  auto titles = [&] {
    std::vector<std::string> out;
    for (const auto& s : library::sections(library::listed(all, Sidebar::All, ""), Sidebar::All, today))
      out.push_back(s.title);
    return out;
  };
  EXPECT_EQ(titles(), (std::vector<std::string>{"Today", "Yesterday"}));

  // A new moment, one that no longer parses, none at all.
  all[0].meta.recorded_at = "2025-03-03T20:15:00+01:00";
  EXPECT_EQ(titles(), (std::vector<std::string>{"Yesterday"}));
  EXPECT_EQ(Recording::recorded_at(all[0])->hour, 20);
  EXPECT_EQ(library::details(all[0]), "20:15 · 2 people");
  all[1].meta.recorded_at = "2025-02-25T08:00:00Z";
  EXPECT_EQ(titles(), (std::vector<std::string>{"Yesterday", "Tuesday 25 February"}));
  all[1].meta.recorded_at = "soon";
  EXPECT_EQ(titles(), (std::vector<std::string>{"Yesterday", "Undated"}));
  EXPECT_EQ(Recording::title(all[1]), "b");
  all[1].meta.recorded_at.reset();
  EXPECT_EQ(titles(), (std::vector<std::string>{"Yesterday", "Undated"}));

  // The owner mark and the labels are read as they are now.
  EXPECT_EQ(library::counts(all).open_actions, 1u);
  all[0].transcript->speakers[1].is_owner = true;
  EXPECT_EQ(library::counts(all).open_actions, 2u);
  all[0].transcript->speakers[0].label = "S9";
  EXPECT_EQ(library::counts(all).open_actions, 1u);
  EXPECT_EQ(Recording::my_actions(all[0]).front().id, "y");
  all[0].transcript->speakers[1].is_owner = false;
  EXPECT_EQ(library::counts(all).open_actions, 0u);
  all[0].meta.kind = "memo";  // every speaker of a memo is the user
  EXPECT_EQ(library::counts(all).open_actions, 1u);
  EXPECT_EQ(Recording::speakers(all[0])[1].is_owner, true);

  // A title edited in place is searched as it is now.
  all[1].meta.title = "Quarterly budget";
  EXPECT_EQ(ids(library::listed(all, Sidebar::All, "budget")), (std::vector<std::string>{"b"}));

  // Renamed speakers and a new moment on disk, then the folder read again.
  lib.meta("a", R"({"status": "done", "recorded_at": "2025-02-20T07:00:00+01:00"})");
  lib.put("a", "transcript.json", R"({"speakers": [{"label": "S1", "display": "Zoé", "is_owner": true},
                                                   {"label": "S2", "display": "Bo"}]})");
  all[0] = lib.load("a");
  ASSERT_FALSE(all[0].is_memo());
  EXPECT_EQ(ids(library::listed(all, Sidebar::All, "zoe")), (std::vector<std::string>{"a"}));
  EXPECT_TRUE(library::listed(all, Sidebar::All, "ann").empty());
  EXPECT_EQ(titles(), (std::vector<std::string>{"Thursday 20 February", "Undated"}));
  EXPECT_EQ(library::counts(all).open_actions, 1u);
}

TEST_F(ListTest, SearchFiltersEveryChoice) {
  lib.meta("a", R"({"status": "waiting", "title": "Budget review"})");
  lib.meta("b", R"({"status": "waiting", "title": "Hiring"})");
  lib.meta("c", R"({"status": "done", "title": "Budget café"})");
  auto all = library::load(lib.path());
  EXPECT_EQ(ids(library::listed(all, Sidebar::Queue, "budget")), (std::vector<std::string>{"a"}));
  EXPECT_EQ(ids(library::listed(all, Sidebar::All, " CAFE ")), (std::vector<std::string>{"c"}));
  EXPECT_TRUE(library::listed(all, Sidebar::All, "hiring").empty());  // waiting without kind
}

// Lowercase words, as folding leaves them: n turns of about size bytes.
std::vector<std::string> plain_turns(std::size_t n, std::size_t size, unsigned seed) {
  static const char* list[] = {"budget", "plan", "spring", "the", "release", "call", "garden", "we"};
  std::vector<std::string> out;
  unsigned x = seed;
  for (std::size_t i = 0; i < n; ++i) {
    std::string t;
    while (t.size() < size) {
      if (!t.empty()) t += ' ';
      x = x * 1103515245 + 12345;
      t += list[(x >> 16) % std::size(list)];
    }
    out.push_back(std::move(t));
  }
  return out;
}

std::string transcript_json(std::string_view speaker, const std::vector<std::string>& turns) {
  std::string list;
  for (std::size_t i = 0; i < turns.size(); ++i)
    list += fmt::format(R"({}{{"i": {}, "speaker": "S1", "start": {}, "end": {}, "text": "{}"}})", i ? ", " : "", i,
                        i * 10, i * 10 + 5, turns[i]);
  return fmt::format(R"({{"speakers": [{{"label": "S1", "display": "{}"}}], "turns": [{}]}})", speaker, list);
}

// Every pass of a read finds in the transcripts what their texts hold, one
// by one: keys at the text's very start and end, across two texts (the
// separator between them), longer than a block of the packed text, not
// ASCII, and in transcripts that hold nothing.
TEST_F(ListTest, SearchesFindInTheTranscriptsWhatTheirTextsHold) {
  lib.meta("edges", R"({"status": "done", "title": "Edges", "recorded_at": "2025-03-04T09:00:00+01:00"})");
  lib.put("edges", "transcript.json",
          transcript_json("Ansgar Olsen", {"alpha one", "two beta", "Zürich straße", "last word omega"}));
  lib.meta("quiet", R"({"status": "done", "title": "Quiet", "recorded_at": "2025-03-03T09:00:00+01:00"})");
  lib.put("quiet", "transcript.json", R"({"speakers": [], "turns": []})");
  lib.meta("blank", R"({"status": "done", "title": "Blank", "recorded_at": "2025-03-02T09:00:00+01:00"})");
  lib.put("blank", "transcript.json", R"({"speakers": [{"label": "S1", "display": ""}], "turns": [{"text": ""}]})");
  std::vector<std::string> turns = plain_turns(40, 300, 1);
  turns.back() += " closing";
  turns.push_back("opening " + plain_turns(1, 3 * PackedText::kBlock, 2).front());
  turns.push_back("finale marker");
  lib.meta("long", R"({"status": "done", "title": "Long", "recorded_at": "2025-03-01T09:00:00+01:00"})");
  lib.put("long", "transcript.json", transcript_json("Kim", turns));
  const std::string& wide = turns[40];
  // Longer than a block, from a word's start to a word's end.
  std::size_t from = wide.find(' ', 100) + 1;
  std::string longer = wide.substr(from, wide.rfind(' ', from + PackedText::kBlock + 700) - from);
  ASSERT_GT(longer.size(), PackedText::kBlock);

  using Ids = std::vector<std::string>;
  struct Case {
    std::string search;
    Ids whole;   // once the transcripts' texts are read
    Ids first;   // before: titles and speakers only
  };
  const Case cases[] = {
      {"ansgar", {"edges"}, {"edges"}},
      {"omega", {"edges"}, {}},
      {"last word omega", {"edges"}, {}},
      {"one two", {}, {}},
      {std::string("one\0two", 7), {}, {}},
      {"olsen alpha", {}, {}},
      {"zurich", {"edges"}, {}},
      {"ZÜRICH", {"edges"}, {}},
      {"straße", {"edges"}, {}},
      {"quiet", {"quiet"}, {"quiet"}},
      {"blank", {"blank"}, {"blank"}},
      {"kim", {"long"}, {"long"}},
      {longer, {"long"}, {}},
      {longer + " zzz", {}, {}},
      {"finale marker", {"long"}, {}},
      {"closing", {"long"}, {}},
      {"closing opening", {}, {}},
      {"nowhere", {}, {}},
  };
  auto first = library::load(lib.path(), Recording::Pass::Head);
  auto both = library::load(lib.path(), Recording::Pass::Head);
  auto wanted = library::texts_wanted(lib.path(), both);
  ASSERT_EQ(library::take_texts(both, wanted, library::read_texts(wanted)), 4u);
  const std::vector<Recording> reads[] = {library::load(lib.path(), Recording::Pass::Whole), library::load(lib.path()),
                                          std::move(both)};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.search);
    for (const auto& read : reads) EXPECT_EQ(ids(library::listed(read, Sidebar::All, c.search)), c.whole);
    EXPECT_EQ(ids(library::listed(first, Sidebar::All, c.search)), c.first);
  }
}

// Searches from several threads at once, each over more recordings than one
// thread looks at quickly (the threads a search keeps, or its own while
// another search has them), list what each recording's own match gives.
TEST_F(ListTest, SearchesRunAtOnceFromSeveralThreadsListWhatEachMatches) {
  const std::size_t n = 1500;
  for (std::size_t i = 0; i < n; ++i) {
    std::vector<std::string> turns = plain_turns(16, 300, unsigned(i));
    // Where a search unpacks: the text's start, its first block, a later one, none.
    if (i % 5 == 0) turns.front() = "needle " + turns.front();
    if (i % 5 == 1) turns[5] += " needle";
    if (i % 5 == 2) turns[15] += " needle";
    const std::string id = fmt::format("r{:03}", i);
    lib.put(id, "transcript.json", transcript_json("Kim", turns));
    lib.meta(id, fmt::format(R"({{"status": "done", "title": "Call {}", "recorded_at": "2025-03-01T{:02}:{:02}:{:02}+01:00"}})",
                             i, i / 3600, i / 60 % 60, i % 60));
  }
  const auto all = read_all(n);
  const library::ListKeys keys = library::list_keys(all);
  const std::vector<std::string> searches = {"needle", "needles", "garden needle", "call 1", "spring", "zzz"};
  std::vector<std::vector<std::string>> want;
  for (const std::string& search : searches) want.push_back(matching_each(all, search));
  ASSERT_EQ(want[0].size(), 3 * n / 5);
  std::vector<std::vector<std::vector<std::string>>> got(4);
  {
    std::vector<std::jthread> threads;
    for (std::size_t t = 0; t < got.size(); ++t)
      threads.emplace_back([&, t] {
        for (int round = 0; round < 5; ++round)
          for (const std::string& search : searches) got[t].push_back(ids(library::listed(all, Sidebar::All, search, &keys)));
      });
  }
  for (const auto& one : got)
    for (std::size_t i = 0; i < one.size(); ++i) EXPECT_EQ(one[i], want[i % searches.size()]) << searches[i % searches.size()];
}

// The list's folded titles, held one after another, follow each title made
// again (longer, shorter, empty, over and over, so the whole is made again
// from the titles in use), and a search on them lists what each recording's
// own title gives.
TEST_F(ListTest, TheFoldedTitlesFollowEveryTitleMadeAgain) {
  for (int i = 0; i < 40; ++i)
    lib.meta(fmt::format("r{:02}", i), fmt::format(R"({{"title": "Call {} about the Budget", "recorded_at": "2025-03-{:02}T09:00:00+01:00"}})", i, 1 + i % 28));
  auto all = read_all(40);
  library::ListKeys keys = library::list_keys(all);
  const char* titles[] = {"Équipe plan", "", "a much longer title about the spring release and the garden", "x"};
  for (int round = 0; round < 400; ++round) {
    const std::size_t at = std::size_t(round * 7 % 40);
    all[at].meta.title = fmt::format("{} {}", titles[round % 4], round);
    library::remake_keys(keys, at, all[at]);
    ASSERT_EQ(keys.folded_titles.size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i)
      ASSERT_EQ(keys.folded_titles[i], recording::folded_title(all[i])) << "round " << round << ", title " << i;
  }
  EXPECT_LT(keys.folded_titles.held(), std::size_t{16} << 10);  // not every title ever made
  for (const char* search : {"equipe", "budget", "release 39", "x 3", "call 1", " 1"})
    EXPECT_EQ(ids(library::listed(all, Sidebar::All, search, &keys)), matching_each(all, search)) << search;
}

// A search over more text than one thread scans quickly is shared out over
// several: it lists what each recording's own match gives, in order, from
// the whole list and narrowed from a shorter search's.
TEST_F(ListTest, ASearchOverManyLongTranscriptsListsWhatEachMatches) {
  const int n = 24;
  for (int i = 0; i < n; ++i) {
    std::string id = fmt::format("r{:02}", i);
    std::vector<std::string> turns = plain_turns(1000, 300, unsigned(i));
    if (i % 4 == 0) turns.front() = "needle " + turns.front();
    if (i % 4 == 1) turns.back() += " needle";
    if (i % 4 == 2) turns[500] = "needless";
    lib.meta(id, fmt::format(R"({{"status": "done", "title": "Call {}", "recorded_at": "2025-03-{:02}T09:00:00+01:00"}})",
                             i, 1 + i));
    lib.put(id, "transcript.json", transcript_json(i % 5 ? "Kim" : "Needle Nadia", turns));
  }
  auto all = read_all(n);
  const library::ListKeys keys = library::list_keys(all);
  for (const char* search : {"needle", "needles", "needle ", "call 1", "garden", "zzz"}) {
    SCOPED_TRACE(search);
    const std::vector<std::string> want = matching_each(all, search);
    EXPECT_EQ(ids(library::listed(all, Sidebar::All, search)), want);
    EXPECT_EQ(ids(library::listed(all, Sidebar::All, search, &keys)), want);
    EXPECT_EQ(ids(library::narrowed(library::listed(all, Sidebar::All, "e"), all, search, &keys)), want);
  }
  std::vector<std::string> needles;
  for (int i = 0; i < n; ++i)
    if (i % 4 < 3 || i % 5 == 0) needles.push_back(fmt::format("r{:02}", i));
  std::sort(needles.rbegin(), needles.rend());  // newest first
  EXPECT_EQ(ids(library::listed(all, Sidebar::All, "needle")), needles);

  // So are the folder rules on the words said.
  namespace fr = folder_rules;
  for (fr::Op op : {fr::Op::contains, fr::Op::startsWith, fr::Op::endsWith}) {
    fr::FolderRules rules;
    rules.mode = fr::Mode::rules;
    rules.groups = {{fr::Condition{"c1", fr::Field::said, op, "needle"}}};
    auto subjects = fr::unfiled_subjects(all, rules);
    std::vector<const fr::Subject*> want;
    for (const fr::Subject& s : subjects)
      if (s.done && !s.folder && rules.matches(s)) want.push_back(&s);
    EXPECT_EQ(fr::past_matches(subjects, rules), want);
    if (op == fr::Op::contains) { EXPECT_EQ(want.size(), std::size_t(n / 4 * 3)); }
  }
}

TEST_F(ListTest, DayHeadings) {
  moment::Date today{2025, 3, 4};
  EXPECT_EQ(library::day(today, today), "Today");
  EXPECT_EQ(library::day({2025, 3, 3}, today), "Yesterday");
  EXPECT_EQ(library::day({2024, 3, 4}, today), "Monday 4 March");
  EXPECT_EQ(library::day({2025, 3, 5}, today), "Wednesday 5 March");
  EXPECT_EQ(library::day({2024, 12, 31}, {2025, 1, 1}), "Yesterday");
}

TEST_F(ListTest, SidebarKeys) {
  struct Case {
    const char* key;
    Sidebar want;
    const char* back;
  };
  const Case cases[] = {
      {"all", Sidebar::All, "all"},           {"memos", Sidebar::Memos, "memos"},
      {"actions", Sidebar::Actions, "actions"}, {"review", Sidebar::Review, "review"},
      {"queue", Sidebar::Queue, "queue"},     {"dictionary", Sidebar::Dictionary, "dictionary"},
      {"folder=Work", Sidebar::folder("Work"), "folder=Work"},
      {"folder=", Sidebar::folder(""), "folder="},
      {"folder=a=b", Sidebar::folder("a=b"), "folder=a=b"},
      {"ALL", Sidebar::All, "all"},           {"", Sidebar::All, "all"},
      {"whatever", Sidebar::All, "all"},      {"Memos", Sidebar::All, "all"},
  };
  for (const Case& c : cases) {
    Sidebar s = Sidebar::from_key(c.key);
    EXPECT_EQ(s, c.want) << c.key;
    EXPECT_EQ(s.key(), c.back) << c.key;
  }
}

TEST_F(ListTest, StatusLines) {
  struct Case {
    const char* meta;
    const char* note;
    const char* transcript;
    const char* state;
    std::size_t position;
    library::RowStatus want;
  };
  const char* two_unsure = R"({"speakers": [{"label": "S1"}, {"label": "S2", "name": "Bo"}]})";
  const char* settled = R"({"speakers": [{"label": "S1", "name": "Me", "is_owner": true, "sure": true}]})";
  const Case cases[] = {
      {R"({"status": "waiting"})", "", "", "", 0, {"Waiting · next in line", "clock", 1}},
      {R"({"status": "waiting"})", "", "", "", 1, {"Waiting · after 1 other", "clock", 1}},
      {R"({"status": "waiting"})", "", "", "", 3, {"Waiting · after 3 others", "clock", 1}},
      {R"({"status": "processing", "step": 3})", "", "", "", 0, {"Transcribing", "hourglass", 2}},
      {R"({"status": "processing", "step": 0})", "", "", "", 0, {"Converting audio", "hourglass", 2}},
      {R"({"status": "stopped", "step": 6, "kind": "memo"})", "", "", "", 0,
       {"Stopped at drawing out the ideas", "pause.circle.fill", 2}},
      {R"({"status": "stopped", "step": 9})", "", "", "", 0, {"Stopped at writing the summary", "pause.circle.fill", 2}},
      {R"({"status": "failed"})", "", "", "", 0, {"Failed at converting audio", "exclamationmark.triangle.fill", 3}},
      {R"({"status": "silent"})", "", "", "", 0, {"No speech", "speaker.slash", 1}},
      {R"({"status": "needs_claude"})", "", "", "", 0, {"Waiting for Claude", "clock", 2}},
      {R"({"status": "done"})", R"({"kind": "memo", "ideas": [{}, {}, {}], "actions": [{"id": "a"}, {"id": "b"}]})", "",
       R"({"actions_done": {"a": "x"}})", 0, {"3 ideas · 1 to do", "", 1}},
      {R"({"status": "done"})", R"({"kind": "memo", "ideas": [{}, {}, {}], "actions": [{"id": "a"}, {"id": "b"}]})", "",
       R"({"actions_done": {"a": "x", "b": "y"}})", 0, {"3 ideas", "", 1}},
      {R"({"status": "done"})", R"({"kind": "memo", "ideas": [{}]})", "", "", 0, {"1 idea", "", 1}},
      {R"({"status": "done"})", R"({"kind": "memo"})", "", "", 0, {"0 ideas", "", 1}},
      {R"({"status": "done", "kind": "memo"})", R"({"actions": [{"id": "a"}]})", two_unsure, "", 0, {}},
      {R"({"status": "done"})", R"({"actions": [{"id": "a"}]})", two_unsure, "", 0,
       {"2 speakers unsure", "questionmark.circle.fill", 3}},
      {R"({"status": "done"})", R"({"actions": [{"id": "a", "owner": "S1"}, {"id": "b"}, {"id": "c"}]})", settled, "", 0,
       {"3 actions · 1 yours", "", 1}},
      {R"({"status": "done"})", "{}", settled, "", 0, {}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.meta) + c.note);
    std::string id = "r" + std::to_string(n++);
    lib.meta(id, c.meta);
    if (*c.note) lib.put(id, "note.json", c.note);
    if (*c.transcript) lib.put(id, "transcript.json", c.transcript);
    if (*c.state) lib.put(id, "state.json", c.state);
    EXPECT_EQ(library::status(lib.load(id), c.position), c.want);
  }
}

TEST_F(ListTest, DetailLines) {
  struct Case {
    const char* meta;
    const char* transcript;
    const char* want;
  };
  const char* two = R"({"speakers": [{"label": "S1"}, {"label": "S2"}]})";
  const char* one = R"({"speakers": [{"label": "S1"}], "turns": [{"end": 12.0}, {"end": 130.2}]})";
  const Case cases[] = {
      {R"({"recorded_at": "2025-03-03T09:05:00+01:00", "duration": 59.4, "source": "call"})", two, "09:05 · 59 s · 2 people"},
      {R"({"duration": 59.6, "source": "call"})", "", "60 s · recorded on this computer"},
      {R"({"duration": 0.2, "source": "iphone"})", "", "1 s · from Sound Recorder"},
      {R"({"duration": 89, "source": "pocket"})", "", "1 min · from Pocket"},
      {R"({"duration": 90, "source": "wispr"})", "", "2 min · from Wispr"},
      {R"({"source": "elsewhere"})", one, "2 min · 1 person"},
      {R"({})", "", "from a file"},
      {R"({"kind": "memo", "source": "call", "duration": 30})", two, "30 s"},
      {R"({"kind": "memo", "source": "iphone"})", two, "from Sound Recorder"},
      {R"({"recorded_at": "bad", "source": "file"})", "", "from a file"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meta);
    std::string id = "d" + std::to_string(n++);
    lib.meta(id, c.meta);
    if (*c.transcript) lib.put(id, "transcript.json", c.transcript);
    EXPECT_EQ(library::details(lib.load(id)), c.want);
  }
}

TEST_F(ListTest, CountsAndFolders) {
  lib.meta("m1", R"({"status": "done", "kind": "memo"})");
  lib.put("m1", "note.json", R"({"kind": "memo", "actions": [{"id": "a"}, {"id": "b"}]})");
  lib.put("m1", "state.json", R"({"actions_done": {"a": "x"}, "folder": "Ábaco"})");
  lib.meta("c1", R"({"status": "done"})");
  lib.put("c1", "note.json", "{}");
  lib.put("c1", "transcript.json", R"({"speakers": [{"label": "S1"}]})");
  lib.put("c1", "state.json", R"({"folder": "Work"})");
  lib.meta("c2", R"({"status": "done"})");
  lib.put("c2", "note.json", "{}");
  lib.put("c2", "transcript.json", R"({"speakers": [{"label": "S1"}]})");
  lib.put("c2", "state.json", R"({"reviewed": "2025-01-01T00:00:00Z"})");
  lib.meta("q", R"({"status": "waiting"})");
  lib.meta("f", R"({"status": "failed", "kind": "memo"})");
  auto all = library::load(lib.path());
  library::Counts c = library::counts(all);
  EXPECT_EQ(c.memos, 2u);
  EXPECT_EQ(c.open_actions, 1u);
  EXPECT_EQ(c.to_review, 2u);  // c1 and the failed memo
  EXPECT_EQ(c.in_line, 1u);

  EXPECT_EQ(library::folders(all, {"Work", "clients"}, {"Work", "Gone"}),
            (std::vector<std::string>{"Work", "Ábaco", "clients"}));
  EXPECT_EQ(library::folders(all, {"Work", "clients"}, {}), (std::vector<std::string>{"Ábaco", "clients", "Work"}));
  // Only neighbours that are equal go.
  EXPECT_EQ(library::folders({}, {"b", "b", "B", "b"}, {}), (std::vector<std::string>{"b", "B", "b"}));
}

}  // namespace
