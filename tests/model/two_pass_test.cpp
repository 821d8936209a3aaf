// Reading the library in two passes (all but the transcripts' turns first,
// the folded texts after) ends where one full read does, and every reader
// of the turns gets the same answers with the turns left out.
#include <cstdlib>
#include <ctime>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/model/flagged.h"
#include "app/model/folder_rules.h"
#include "app/model/library_list.h"
#include "app/model/time_left.h"
#include "app/model/word_fixes.h"
#include "core/transcript.h"
#include "tests/model/fixture.h"

namespace {

using library::Sidebar;
using library::Transcript;
using library::TranscriptHead;

TEST(TranscriptHead, ReadsWhatTheWholeReadReadsAndFailsWhereItFails) {
  const char* texts[] = {
      R"({"speakers": [{"label": "S1", "display": "Ann", "confirmed": true}], "turns": [{"i": 0, "end": 4.5, "text": "a"}, {"i": 1, "end": 9, "text": "b"}]})",
      R"({"speakers": [], "turns": []})",
      R"({})",
      R"({"turns": [{"end": 3}], "extra": {"deep": [1, 2]}})",
      R"({"turns": [{"end": -0}]})",                          // "-0": the pull reader's
      R"({"turns": [{"end": 2}], "turns": [{"end": 3}]})",     // a key twice fails
      R"({"turns": [{"text": 5}]})",                          // a text of the wrong type
      R"({"turns": [{"end": 2, "end": 3}]})",
      R"({"speakers": [{"label": "S1", "sure": null, "name": null}], "turns": [{"start": 1}]})",
      R"({"turns": [)",
      R"([])",
      "{\"turns\": [{\"text\": \"\xff\"}]}",
  };
  for (const char* text : texts) {
    auto whole = Transcript::parse(text);
    auto head = TranscriptHead::parse(text);
    ASSERT_EQ(bool(whole), bool(head)) << text;
    if (whole) EXPECT_EQ(*head, TranscriptHead::of(std::move(*whole))) << text;
  }
}

class TwoPass : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    const char* said[] = {
        "Le Café est prêt", "ΟΔΟΣ ΣΑΣ", "Le ﬁchier", "budget REVIEW", "Ærøskøbing", "naïve équipe", "\xff bad",
    };
    for (int i = 0; i < 70; ++i) {
      std::string id = fmt::format("r{:02}", i);
      // Most have a duration: then the first pass reads only a large transcript's start.
      lib.meta(id, fmt::format(R"({{"title": "Call {}", "recorded_at": "2025-03-{:02}T09:00:00+01:00", "status": "done"{}}})",
                               i, 1 + i % 28, i % 4 ? R"(, "duration": 600)" : ""));
      lib.put(id, "note.json", R"({"summary": [{"text": "talk"}]})");
      if (i % 9 == 8) continue;  // no transcript
      std::string turns;
      for (int t = 0; t < 3; ++t)
        turns += fmt::format(R"({}{{"i": {}, "speaker": "S1", "start": {}, "end": {}, "text": "{} {}"}})", t ? ", " : "",
                             t, t * 10, t * 10 + 7.5, said[(i + t) % 7], t);
      std::string text = fmt::format(
          R"({{"speakers": [{{"label": "S1", "name": "Zoë", "display": "Zoë {}", "confirmed": true}}], "turns": [{}]}})", i,
          turns);
      if (i % 11 == 10) text = "{broken";
      // Large ones: whole, with a broken end, with the turns first, with a
      // second speakers list later on.
      std::string filler(9000, 'x');
      std::string big = fmt::format(R"({{"i": 9, "speaker": "S1", "start": 90, "end": 99, "text": "{} Zürich"}})", filler);
      if (i % 13 == 1) text.insert(text.size() - 2, ", " + big);
      if (i % 13 == 2) text = text.substr(0, text.size() - 2) + ", " + big;
      if (i % 13 == 3) text = fmt::format(R"({{"turns": [{}], "speakers": [{{"label": "S1", "display": "Zoë {}"}}]}})", big, i);
      if (i % 13 == 4) text.insert(text.size() - 1, R"(, "speakers": [])" + std::string(", \"pad\": \"") + filler + "\"");
      lib.put(id, "transcript.json", text);
      if (i % 5 == 0)
        lib.put(id, "analysis.json", R"({"unknown_terms": [{"heard": "Kubernets", "turn": 1}]})");
    }
  }

  std::vector<std::string> listed(const std::vector<Recording>& all, std::string_view search) {
    std::vector<std::string> out;
    for (const Recording* r : library::listed(all, Sidebar(), search)) out.push_back(r->meta.id);
    return out;
  }

  // The list a two-pass read gives once its texts are in.
  std::vector<Recording> two_pass() {
    auto all = library::load(lib.path(), Recording::Pass::Head);
    auto wanted = library::texts_wanted(lib.path(), all);
    EXPECT_EQ(library::take_texts(all, wanted, library::read_texts(wanted)), wanted.recordings.size());
    return all;
  }

  Library lib;
};

TEST_F(TwoPass, TheListEqualsAFullReadOverTyping) {
  auto full = library::load(lib.path());
  auto first = library::load(lib.path(), Recording::Pass::Head);
  auto both = two_pass();
  const char* typed[] = {"", "c", "ca", "caf", "cafe", "σασ", "οδος σας", "fichier", "review 1", "zoe 4", "\ufffd",
                         "naive", "call 3", "0\n1", "pret 0"};
  for (const char* search : typed) {
    EXPECT_EQ(listed(both, search), listed(full, search)) << search;
    // The first pass finds what it has read: a part of the whole answer,
    // but for a transcript whose start reads and whose rest does not.
    auto all = listed(full, search);
    for (const std::string& id : listed(first, search)) {
      auto whole = std::find_if(full.begin(), full.end(), [&](const Recording& r) { return r.meta.id == id; });
      if (whole->transcript) EXPECT_NE(std::find(all.begin(), all.end(), id), all.end()) << search << " " << id;
    }
  }
  // Titles and speakers are there before the turns.
  EXPECT_EQ(listed(first, "zoe 12"), listed(full, "zoe 12"));
  EXPECT_EQ(listed(first, "call 2"), listed(full, "call 2"));
  EXPECT_TRUE(listed(first, "fichier").empty());

  ASSERT_EQ(both.size(), full.size());
  for (std::size_t i = 0; i < full.size(); ++i) {
    const Recording &a = full[i], &b = both[i];
    SCOPED_TRACE(a.meta.id);
    EXPECT_EQ(b.meta.id, a.meta.id);
    EXPECT_EQ(b.folded_transcript, a.folded_transcript);
    EXPECT_EQ(library::details(b), library::details(a));
    EXPECT_EQ(library::status(b, 0), library::status(a, 0));
    EXPECT_EQ(Recording::turns(b), Recording::turns(a));
    EXPECT_EQ(Recording::last_end(b), Recording::last_end(a));
    EXPECT_EQ(time_left::length(b), time_left::length(a));
    EXPECT_EQ(Recording::unsure_speakers(b), Recording::unsure_speakers(a));
    auto ca = dictionary::turn_context(a, 1), cb = dictionary::turn_context(b, 1);
    ASSERT_EQ(bool(ca), bool(cb));
    if (ca) EXPECT_EQ(cb->text, ca->text);
  }
}

TEST_F(TwoPass, EveryReaderOfTheTurnsAgreesWithTheHeldTurns) {
  auto both = two_pass();
  auto first = library::load(lib.path(), Recording::Pass::Head);
  for (std::size_t i = 0; i < both.size(); ++i) {
    Recording held = lib.load(both[i].meta.id);  // the whole read: turns held
    SCOPED_TRACE(held.meta.id);
    ASSERT_FALSE(held.turns_left_out);
    std::vector<std::string_view> texts;
    if (held.transcript)
      for (const auto& t : held.transcript->turns) texts.push_back(t.text);
    std::string want = held.transcript ? folder_rules::said_text(texts) : "", got, early;
    recording::said(both[i], got);
    recording::said(first[i], early);  // before the texts: from the file
    EXPECT_EQ(got, want);
    EXPECT_EQ(early, want);
    EXPECT_EQ(corrections::occurrences(both[i], "1"), corrections::occurrences(held, "1"));
    auto ca = dictionary::turn_context(held, 1), cb = dictionary::turn_context(first[i], 1);
    ASSERT_EQ(bool(ca), bool(cb));
    if (ca) EXPECT_EQ(cb->text, ca->text);

    // Held again when its note opens, and left out again after.
    Recording r = Recording::clone(both[i]);
    if (!r.transcript) continue;
    ASSERT_TRUE(recording::hold_turns(r));
    EXPECT_EQ(r.transcript, held.transcript);
    recording::leave_out_turns(r);
    EXPECT_TRUE(r.transcript->turns.empty());
    EXPECT_EQ(Recording::last_end(r), Recording::last_end(held));
  }
}

TEST_F(TwoPass, FolderRulesOnWordsSaidMatchAsOnAFullRead) {
  namespace fr = folder_rules;
  auto full = library::load(lib.path());
  auto first = library::load(lib.path(), Recording::Pass::Head);
  auto both = two_pass();
  for (const char* value : {"cafe est", "σας", "review 2 budget", "fichier", "pret 0 ΟΔΟΣ"}) {
    for (fr::Op op : {fr::Op::contains, fr::Op::startsWith, fr::Op::endsWith}) {
      fr::FolderRules rules;
      rules.mode = fr::Mode::rules;
      rules.groups = {{fr::Condition{"c1", fr::Field::said, op, value}}};
      auto ids = [&](const std::vector<Recording>& rs) {
        std::vector<std::string> out;
        auto subjects = fr::unfiled_subjects(rs, rules);
        for (const fr::Subject* s : fr::past_matches(subjects, rules)) out.push_back(s->id);
        return out;
      };
      auto want = ids(full);
      EXPECT_EQ(ids(both), want) << value;
      EXPECT_EQ(ids(first), want) << value;  // before the texts: each reads its file
    }
  }
}

}  // namespace

// Start-up reads the newest folders by name first and the others after:
// put together, they list as one whole read does, whatever the folders'
// names say of their dates.
TEST_F(TwoPass, TheNewestFoldersFirstThenTheRestEndAsAWholeRead) {
  // Names that sort against their dates, ties in time, undated ones, one
  // whose meta.json does not read, and folders that are no recording.
  lib.meta("zz-undated", R"({"title": "No date"})");
  lib.meta("zz-bad-date", R"({"title": "Bad date", "recorded_at": "soon"})");
  lib.meta("zy-oldest", R"({"title": "Oldest", "recorded_at": "2024-01-01T09:00:00+01:00"})");
  lib.meta("a-newest", R"({"title": "Newest", "recorded_at": "2026-01-01T09:00:00+01:00"})");
  lib.meta("zx-broken", "{broken");
  lib.put("zw-no-meta", "note.json", "{}");
  lib.put("zv-dir-meta/meta.json", "x", "");
  auto folders = [](const std::vector<Recording>& all) {
    std::vector<std::string> out;
    for (const Recording& r : all) out.push_back(r.folder.filename().string() + " " + r.meta.id);
    return out;
  };
  auto whole = folders(library::load(lib.path(), Recording::Pass::Head));
  ASSERT_EQ(whole.size(), 74u);
  for (std::size_t newest : {0, 1, 2, 5, 48, 73, 74, 80}) {
    SCOPED_TRACE(newest);
    auto split = library::split_newest(lib.path(), newest);
    EXPECT_EQ(split.first.size(), std::min<std::size_t>(newest, 75));  // the broken one counted
    auto first = library::load(lib.path(), split.first, Recording::Pass::Head);
    auto later = library::load(lib.path(), split.later, Recording::Pass::Head);
    EXPECT_EQ(first.size() + later.size(), whole.size());
    std::size_t later_count = later.size();
    EXPECT_EQ(library::merge(first, std::move(later)), later_count);
    EXPECT_EQ(folders(first), whole);
  }
  // A folder loaded already keeps its recording (edited since); the later
  // read of it is dropped, and a read of nothing new changes nothing.
  auto split = library::split_newest(lib.path(), 5);
  auto first = library::load(lib.path(), split.first, Recording::Pass::Head);
  first.front().meta.title = "Edited";
  std::string edited = first.front().folder.filename().string();
  std::size_t others = whole.size() - first.size();
  EXPECT_EQ(library::merge(first, library::load(lib.path(), Recording::Pass::Head)), others);
  EXPECT_EQ(folders(first), whole);
  for (const Recording& r : first) {
    if (r.folder.filename() == edited) {
      EXPECT_EQ(r.meta.title, "Edited");
    }
  }
  EXPECT_EQ(library::merge(first, library::load(lib.path(), split.first, Recording::Pass::Head)), 0u);
  EXPECT_EQ(folders(first), whole);
}
