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
#include "app/model/my_actions.h"
#include "app/model/queue_meta.h"
#include "app/model/redo.h"
#include "app/model/time_left.h"
#include "app/model/word_fixes.h"
#include "core/transcript.h"
#include "tests/model/fixture.h"

namespace {

using library::Sidebar;
using library::Transcript;
using library::TranscriptHead;

TEST(TranscriptHead, ReadsWhatTheWholeReadReadsAndFailsWhereItFails) {
  // No row states its outcome. The whole read decides it and the head has to agree, so a new text
  // can be added without working out whether it parses. The last rows are a text that breaks off,
  // an array in place of an object, and a byte that is not UTF-8.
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
    // The expected head is made from the whole transcript, which is moved away here and must not
    // be read after this.
    if (whole) { EXPECT_EQ(*head, TranscriptHead::of(std::move(*whole))) << text; }
  }
}

// Fills a library with 70 recordings whose traits depend on the index modulo 4, 5, 7, 9, 11 and
// 13. These fall together differently from one recording to the next, so unusual transcripts also
// meet missing durations and added analyses. The tests compare reads of this one library with each
// other, not with fixed lists.
class TwoPass : public ::testing::Test {
 protected:
  void SetUp() override {
    // The zone is spelled out with its summer time rules, so the test does not need the system's
    // zone files.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    // Texts that only match a plain search after folding: accents, Greek capitals with a final
    // sigma, a ligature, mixed case. The last one holds a byte that is not UTF-8 and lands in the
    // ordinary turns where i % 7 is 4, 5 or 6.
    const char* said[] = {
        "Le Café est prêt", "ΟΔΟΣ ΣΑΣ", "Le ﬁchier", "budget REVIEW", "Ærøskøbing", "naïve équipe", "\xff bad",
    };
    for (int i = 0; i < 70; ++i) {
      // Two digits keep the order by name the same as the order by number.
      std::string id = fmt::format("r{:02}", i);
      // Most have a duration: then the first pass reads only a large transcript's start.
      lib.meta(id, fmt::format(R"({{"title": "Call {}", "recorded_at": "2025-03-{:02}T09:00:00+01:00", "status": "done"{}}})",
                               i, 1 + i % 28, i % 4 ? R"(, "duration": 600)" : ""));
      // Every recording has a note, including those that get no transcript below.
      lib.put(id, "note.json", R"({"summary": [{"text": "talk"}]})");
      if (i % 9 == 8) continue;  // no transcript
      std::string turns;
      for (int t = 0; t < 3; ++t)
        turns += fmt::format(R"({}{{"i": {}, "speaker": "S1", "start": {}, "end": {}, "text": "{} {}"}})", t ? ", " : "",
                             t, t * 10, t * 10 + 7.5, said[(i + t) % 7], t);
      std::string text = fmt::format(
          R"({{"speakers": [{{"label": "S1", "name": "Zoë", "display": "Zoë {}", "confirmed": true}}], "turns": [{}]}})", i,
          turns);
      // Seven bytes are enough for the cuts and inserts below, which count back at most two from
      // the end. Recording r43 gets both: the broken text and then the padding.
      if (i % 11 == 10) text = "{broken";
      // Large ones: whole, with a broken end, with the turns first, with a
      // second speakers list later on.
      std::string filler(9000, 'x');
      // The 9000 letters stand before the last word, so that word lies far from the start of the
      // file.
      std::string big = fmt::format(R"({{"i": 9, "speaker": "S1", "start": 90, "end": 99, "text": "{} Zürich"}})", filler);
      // Two characters before the end is just inside the closing bracket of the turns, so the
      // large turn becomes the fourth one and the text stays valid.
      if (i % 13 == 1) text.insert(text.size() - 2, ", " + big);
      // The closing "]}" is dropped and not put back: the speakers at the start can be read, but
      // the text as a whole can't.
      if (i % 13 == 2) text = text.substr(0, text.size() - 2) + ", " + big;
      // Replaces the text altogether, which puts the speakers behind the 9000 letters and leaves
      // one turn, numbered 9.
      if (i % 13 == 3) text = fmt::format(R"({{"turns": [{}], "speakers": [{{"label": "S1", "display": "Zoë {}"}}]}})", big, i);
      // One character before the end is after the turns but inside the object, so the key
      // "speakers" stands there twice, the second time with an empty list.
      if (i % 13 == 4) text.insert(text.size() - 1, R"(, "speakers": [])" + std::string(", \"pad\": \"") + filler + "\"");
      lib.put(id, "transcript.json", text);
      if (i % 5 == 0)
        lib.put(id, "analysis.json", R"({"unknown_terms": [{"heard": "Kubernets", "turn": 1}]})");
    }
  }

  // Keeps the order of the list, so comparing two results checks the sorting as well as the
  // matches.
  std::vector<std::string> listed(const std::vector<Recording>& all, std::string_view search) {
    std::vector<std::string> out;
    for (const Recording* r : library::listed(all, Sidebar(), search)) out.push_back(r->meta.id);
    return out;
  }

  // The list a two-pass read gives once its texts are in.
  std::vector<Recording> two_pass() {
    // The order matters: the head pass gives the recordings, texts_wanted picks from them what is
    // still to be read, and take_texts puts the texts read into the same list. Nothing changes on
    // disk in between, so the number taken must equal the number wanted.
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
  // Starts with a word typed letter by letter, as each prefix is a search of its own. Others need
  // folding, such as "cafe" for "Café", or join a word to the turn number after it, such as "pret
  // 0".
  const char* typed[] = {"", "c", "ca", "caf", "cafe", "σασ", "οδος σας", "fichier", "review 1", "zoe 4", "\ufffd",
                         "naive", "call 3", "0\n1", "pret 0"};
  for (const char* search : typed) {
    EXPECT_EQ(listed(both, search), listed(full, search)) << search;
    // The first pass finds what it has read: a part of the whole answer,
    // but for a transcript whose start reads and whose rest does not.
    auto all = listed(full, search);
    for (const std::string& id : listed(first, search)) {
      // The id comes from the same library, so the recording is found in the full list even when
      // its transcript did not read.
      auto whole = std::find_if(full.begin(), full.end(), [&](const Recording& r) { return r.meta.id == id; });
      if (whole->transcript) { EXPECT_NE(std::find(all.begin(), all.end(), id), all.end()) << search << " " << id; }
    }
  }
  // Titles and speakers are there before the turns.
  EXPECT_EQ(listed(first, "zoe 12"), listed(full, "zoe 12"));
  EXPECT_EQ(listed(first, "call 2"), listed(full, "call 2"));
  // This word is only in the turns, which the first pass leaves out, so a match here would mean
  // that it had read them.
  EXPECT_TRUE(listed(first, "fichier").empty());

  ASSERT_EQ(both.size(), full.size());
  // Both lists are in the same order, as the searches above with an empty text showed, so equal
  // indexes are the same recording.
  for (std::size_t i = 0; i < full.size(); ++i) {
    const Recording &a = full[i], &b = both[i];
    SCOPED_TRACE(a.meta.id);
    EXPECT_EQ(b.meta.id, a.meta.id);
    EXPECT_EQ(b.folded_transcript.text(), a.folded_transcript.text());
    EXPECT_EQ(library::details(b), library::details(a));
    EXPECT_EQ(library::status(b, 0), library::status(a, 0));
    EXPECT_EQ(Recording::turns(b), Recording::turns(a));
    EXPECT_EQ(Recording::last_end(b), Recording::last_end(a));
    EXPECT_EQ(time_left::length(b), time_left::length(a));
    EXPECT_EQ(Recording::unsure_speakers(b), Recording::unsure_speakers(a));
    // Turn 1 is the one the analysis files point to. A recording without that turn must give no
    // context on either side.
    auto ca = dictionary::turn_context(a, 1), cb = dictionary::turn_context(b, 1);
    ASSERT_EQ(bool(ca), bool(cb));
    if (ca) { EXPECT_EQ(cb->text, ca->text); }
  }
}

TEST_F(TwoPass, EveryReaderOfTheTurnsAgreesWithTheHeldTurns) {
  auto both = two_pass();
  auto first = library::load(lib.path(), Recording::Pass::Head);
  for (std::size_t i = 0; i < both.size(); ++i) {
    Recording held = lib.load(both[i].meta.id);  // the whole read: turns held
    SCOPED_TRACE(held.meta.id);
    ASSERT_FALSE(held.turns_left_out);
    // The views point into the turns of the held recording, so it has to stay unchanged until
    // said_text has built its string.
    std::vector<std::string_view> texts;
    if (held.transcript)
      for (const auto& t : held.transcript->turns) texts.push_back(t.text);
    // What was said is worked out from the held turns and serves as the expected answer. Without a
    // transcript it is the empty string.
    std::string want = held.transcript ? folder_rules::said_text(texts) : "", got, early;
    recording::said(both[i], got);
    recording::said(first[i], early);  // before the texts: from the file
    EXPECT_EQ(got, want);
    EXPECT_EQ(early, want);
    // The ordinary turns end in their own number, so "1" is a word that was said in turn 1.
    EXPECT_EQ(corrections::occurrences(both[i], "1"), corrections::occurrences(held, "1"));
    auto ca = dictionary::turn_context(held, 1), cb = dictionary::turn_context(first[i], 1);
    ASSERT_EQ(bool(ca), bool(cb));
    if (ca) { EXPECT_EQ(cb->text, ca->text); }

    // Held again when its note opens, and left out again after.
    Recording r = Recording::clone(both[i]);
    // Without a transcript there are no turns to hold or leave out, and the lines below would read
    // an empty optional.
    if (!r.transcript) continue;
    ASSERT_TRUE(recording::hold_turns(r));
    EXPECT_EQ(r.transcript, held.transcript);
    // The turns go, but the end of the last one must still be known afterwards, since the length
    // of a recording can depend on it.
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
  // The last value runs from the end of turn 0 into turn 1, as in r00, so it tests how the turns
  // are joined and not just the text of one.
  for (const char* value : {"cafe est", "σας", "review 2 budget", "fichier", "pret 0 ΟΔΟΣ"}) {
    for (fr::Op op : {fr::Op::contains, fr::Op::startsWith, fr::Op::endsWith}) {
      fr::FolderRules rules;
      rules.mode = fr::Mode::rules;
      // One group with one condition, so the result depends on this operator and value alone.
      rules.groups = {{fr::Condition{"c1", fr::Field::said, op, value}}};
      // The matches are pointers into subjects, which ends with the call, so the ids are copied
      // out before returning.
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

TEST(NoteHead, KeepsWhatTheListReadsAndFailsWhereTheWholeReadFails) {
  // As with the transcripts, the whole read decides whether a text is valid. Several rows put the
  // mistake in a part the head does not keep, such as a decision or a doubt: it must be checked
  // all the same, or the head would accept a note that can't be opened.
  const char* texts[] = {
      R"({"title": "T", "kind": "memo", "ideas": [{"text": "a"}, {"text": "b", "at": [1]}], "summary": [{"text": "s"}],
          "actions": [{"id": "a1", "text": "x", "owner": "S1", "due": "Friday", "at": [2]}], "doubts": [{"text": "d", "terms": ["t"]}]})",
      R"({})",
      R"({"ideas": null})",
      R"({"ideas": [{"text": "a"}], "ideas": null})",
      R"({"ideas": [{"text": 5}], "ideas": [{"text": "b"}]})",  // a key twice whose first value does not read
      R"({"summary": [{"text": 5}]})",                           // a point of the wrong type
      R"({"decisions": [{"at": ["x"]}]})",
      R"({"open_questions": [{"terms": [1]}]})",
      R"({"doubts": {"text": "d"}})",
      R"({"actions": [{"id": 1}]})",
      R"({"title": "T", "summary": [)",
      R"([])",
      "{\"summary\": [{\"text\": \"\xff\"}]}",
      R"({"summary": [{"text": "s", "speaker": null, "terms": null}], "title": null, "extra": [1, {"a": 2}]})",
  };
  for (const char* text : texts) {
    auto whole = library::Note::parse(text);
    auto head = library::NoteHead::parse(text);
    ASSERT_EQ(bool(whole), bool(head)) << text;
    if (!whole) continue;
    // The head keeps the number of ideas and not their texts. A missing key and a null both count
    // as 0.
    EXPECT_EQ(head->ideas, whole->ideas ? whole->ideas->size() : 0) << text;
    EXPECT_EQ(std::tie(head->note.kind, head->note.title, head->note.actions),
              std::tie(whole->kind, whole->title, whole->actions)) << text;
    // What the head leaves out must be empty, not partly filled, so that a reader can't take it
    // for the real content.
    EXPECT_TRUE(head->note.summary.empty() && head->note.decisions.empty() && head->note.open_questions.empty() &&
                head->note.doubts.empty() && !head->note.ideas) << text;
  }
}

// Recordings read for the list keep of their note what the list reads; what
// every reader answers is what the whole note gives, and the note opens whole.
class NotesLeftOut : public ::testing::Test {
 protected:
  // Writes 24 recordings whose parts come and go with the index: 21 have a note, and n06, n13 and
  // n20 have none. Words are placed so that it can be told which part of a note a reader used.
  void SetUp() override {
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    for (int i = 0; i < 24; ++i) {
      std::string id = fmt::format("n{:02}", i);
      bool memo = i % 3 == 0;
      // Taken by i % 6, so a failed run falls on memos such as n03 and a running one on
      // conversations such as n04.
      const char* status[] = {"done", "done", "done", "failed", "processing", "done"};
      lib.meta(id, fmt::format(R"({{"recorded_at": "2025-04-{:02}T10:00:00+02:00", "status": "{}", "kind": "{}"{}}})",
                               1 + i % 20, status[i % 6], memo ? "memo" : "conversation",
                               i % 4 == 1 ? R"(, "title": "Meta Titel Über")" : ""));
      if (i % 7 == 6) continue;  // no note
      // Together with the title in the meta this gives three situations: i % 4 of 1 has both
      // titles, 2 has neither, and 0 and 3 have the note's title alone.
      std::string title = i % 4 == 2 ? "" : fmt::format(R"(, "title": "Réunion {} budget")", i);
      // Where i % 5 is 4 the key is missing altogether, which is not the same as an empty list.
      std::string ideas = i % 5 == 4 ? "" : R"(, "ideas": [{"text": "Idée naïve seule"}, {"text": "Deux Jon"}])";
      // "quokka" is only in the summary and "wombat" only in the doubts, while "Jon" is spread
      // over several parts for the corrections to change. The first action belongs to S1, the
      // speaker who can be the user.
      lib.put(id, "note.json",
              fmt::format(R"({{"kind": "{}"{}{}, "summary": [{{"text": "Only-in-summary quokka Jon", "at": [3]}}],
 "decisions": [{{"text": "Décidé Jon"}}], "open_questions": [{{"text": "Pourquoi?"}}],
 "doubts": [{{"text": "Doubt wombat", "terms": ["wombat"]}}],
 "actions": [{{"id": "a1", "text": "Send Jon the deck", "owner": "S1", "due": "Friday", "at": [12]}},
             {{"id": "a2", "text": "Book the room", "owner": "S2", "at": []}}]}})",
                          memo ? "memo" : "conversation", title, ideas));
      // S1 is the user where i is odd. As i % 4 of 3 has no transcript, that leaves the recordings
      // where i % 4 is 1.
      if (i % 4 != 3)
        lib.put(id, "transcript.json",
                fmt::format(R"({{"speakers": [{{"label": "S1", "display": "Zoé", "is_owner": {}}},
 {{"label": "S2", "display": "Tom"}}], "turns": [{{"i": 0, "speaker": "S1", "start": 0, "end": 30, "text": "Le café budget {}"}}]}})",
                            i % 2 ? "true" : "false", i));
      if (i % 5 == 0) lib.put(id, "corrections.json", R"([{"from": "Jon", "to": "John"}])");
      // In n01 the ticked action is also the user's own, so a done action and an open one can be
      // told apart there.
      if (i % 6 == 1) lib.put(id, "state.json", R"({"actions_done": {"a1": "2025-04-02T10:00:00+02:00"}})");
    }
  }
  Library lib;
};

TEST_F(NotesLeftOut, EveryReaderAnswersAsWithTheWholeNote) {
  std::vector<Recording> whole;
  // The list is loaded only for its order and ids. Each recording is then read again by itself,
  // which keeps its note whole, and stands as the expected answer.
  for (const Recording& r : library::load(lib.path())) whole.push_back(lib.load(r.meta.id));
  auto listed = library::load(lib.path());
  auto both = library::load(lib.path(), Recording::Pass::Head);
  auto wanted = library::texts_wanted(lib.path(), both);
  library::take_texts(both, wanted, library::read_texts(wanted));
  ASSERT_EQ(listed.size(), whole.size());
  std::size_t left_out = 0;
  // The same checks run on a list read in one go and on one read in two passes.
  for (const auto* list : {&listed, &both}) {
    for (std::size_t i = 0; i < whole.size(); ++i) {
      const Recording &a = whole[i], &b = (*list)[i];
      SCOPED_TRACE(a.meta.id);
      ASSERT_EQ(b.meta.id, a.meta.id);
      ASSERT_FALSE(a.note_left_out);
      // The flag is set exactly when there is a note to leave out: a recording without one has
      // nothing missing.
      ASSERT_EQ(b.note_left_out, a.note.has_value());
      if (b.note_left_out) {
        ++left_out;
        EXPECT_TRUE(b.note->summary.empty() && b.note->doubts.empty() && !b.note->ideas);
      }
      EXPECT_EQ(Recording::title(b), Recording::title(a));
      EXPECT_EQ(Recording::short_title(b), Recording::short_title(a));
      EXPECT_EQ(Recording::run_state(b), Recording::run_state(a));
      // The ideas themselves are gone from the note, so this must come from what was kept of them.
      EXPECT_EQ(Recording::ideas(b), Recording::ideas(a));
      EXPECT_EQ(Recording::open_my_actions(b), Recording::open_my_actions(a));
      EXPECT_EQ(Recording::my_actions(b).size(), Recording::my_actions(a).size());
      EXPECT_EQ(library::status(b, 0), library::status(a, 0));
      EXPECT_EQ(library::details(b), library::details(a));
      EXPECT_EQ(library::to_review(b), library::to_review(a));
      // Corrected and uncorrected spellings are both counted, and "quokka" stands in the summary,
      // a part the listed recording no longer holds.
      for (const char* word : {"Jon", "John", "budget", "quokka"})
        EXPECT_EQ(corrections::occurrences(b, word), corrections::occurrences(a, word)) << word;
      for (const RedoStep& step : reprocess::steps(a.is_memo()))
        EXPECT_EQ(reprocess::result(b, step), reprocess::result(a, step)) << step.key;
      auto la = actions::block(a, true, moment::Date{2025, 5, 1}), lb = actions::block(b, true, moment::Date{2025, 5, 1});
      // The rows are compared by index below, so unequal sizes must stop the test first.
      ASSERT_EQ(lb.size(), la.size());
      for (std::size_t k = 0; k < la.size(); ++k)
        EXPECT_EQ(std::tie(lb[k].key, lb[k].text, lb[k].meta, lb[k].tag, lb[k].time, lb[k].mine, lb[k].done),
                  std::tie(la[k].key, la[k].text, la[k].meta, la[k].tag, la[k].time, la[k].mine, la[k].done));

      // Opened: the note whole, corrections applied; closed: left out again.
      Recording r = Recording::clone(b);
      // Declared before the call so that a note placed in it lives as long as the pointer
      // returned.
      std::optional<library::Note> room;
      const library::Note* n = recording::with_note(r, room);
      // No note is a valid answer: a null pointer must then match an empty optional.
      EXPECT_EQ(n ? std::optional(*n) : std::nullopt, a.note);
      ASSERT_TRUE(recording::hold(r));
      EXPECT_EQ(r.note, a.note);
      EXPECT_FALSE(recording::left_out(r));
      // Closing must undo hold: the flag is set again where there was a note, and the ideas are
      // still answered.
      recording::leave_out(r);
      EXPECT_EQ(r.note_left_out, a.note.has_value());
      EXPECT_EQ(Recording::ideas(r), Recording::ideas(a));
    }
    // The counts go over the whole list, so they also catch a difference that adds up across
    // recordings.
    auto ca = library::counts(whole), cb = library::counts(*list);
    EXPECT_EQ(std::tie(cb.memos, cb.open_actions, cb.to_review, cb.in_line),
              std::tie(ca.memos, ca.open_actions, ca.to_review, ca.in_line));
  }
  // Makes sure that the comparisons above met notes that were left out. With 21 notes in each of
  // two lists the count reaches 42.
  EXPECT_GT(left_out, 20u);
}

TEST(PackedActions, GiveBackEveryFieldAndTheKeysInOrder) {
  // The four actions cover what packing could lose. An owner, owner_text or due that is missing
  // must not come back as an empty string, nor the other way round, and an empty list of times
  // must differ from one that holds 0.
  std::vector<Action> actions(4);
  actions[0] = {.id = "a1",
                .text = "Send the deck",
                .owner = "S1",
                .owner_text = {},
                .due = "Friday",
                .at = {12, 40.5},
                .ticked = {}};
  actions[1] = {.id = "",
                .text = "",
                .owner = {},
                .owner_text = "the team {S2}",
                .due = {},
                .at = {},
                .ticked = "2025-04-02T10:00:00+02:00"};
  // With 70,000 letters the text is longer than 65,535 bytes, so a length kept in 16 bits would
  // not hold it.
  actions[2] = {.id = "a3",
                .text = std::string(70000, 'x') + "é",
                .owner = "",
                .owner_text = "",
                .due = "",
                .at = {},
                .ticked = {}};
  // Has the same id as the first action: keys must give both and not merge them.
  actions[3] = {
      .id = "a1", .text = "same id again", .owner = {}, .owner_text = {}, .due = {}, .at = {0}, .ticked = {}};
  // Starts at 0 so that packing nothing is covered too, then adds one action at a time to show
  // where a fault begins.
  for (std::size_t n = 0; n <= actions.size(); ++n) {
    std::vector<Action> some(actions.begin(), actions.begin() + std::ptrdiff_t(n));
    PackedActions packed(some);
    EXPECT_EQ(packed.size(), n);
    EXPECT_EQ(packed.unpack(), some);
    std::vector<std::pair<std::string, std::optional<std::string>>> keys, want;
    // The callback gets views, so they are copied into strings that can be compared after the
    // call.
    packed.keys([&](std::string_view id, std::optional<std::string_view> owner) {
      keys.emplace_back(id, owner ? std::optional<std::string>(*owner) : std::nullopt);
    });
    for (const Action& a : some) want.emplace_back(a.id, a.owner);
    EXPECT_EQ(keys, want);
  }
}

TEST_F(NotesLeftOut, ANoteThatNoLongerReadsKeepsItsActionsWhenOpened) {
  auto listed = library::load(lib.path());
  Recording& r = listed[1];
  // Read before the file is broken below, since afterwards there is no whole note to compare with.
  const Recording whole = lib.load(r.meta.id);
  // The test means something only for a recording with a left-out note that has actions.
  ASSERT_TRUE(r.note_left_out);
  ASSERT_EQ(whole.note->actions.size(), 2u);
  // The list was read while the note was still good. From here on, opening it finds a file that
  // does not parse.
  lib.put(r.meta.id, "note.json", "{broken");
  std::optional<library::Note> room;
  EXPECT_EQ(recording::with_note(r, room)->actions, whole.note->actions);
  // Returns false because the note can't be read again, but it still puts the actions kept from
  // the list into the recording, as the next lines check.
  EXPECT_FALSE(recording::hold(r));
  EXPECT_EQ(r.note->actions, whole.note->actions);  // as the open note's rows read them
  EXPECT_EQ(r.note->title, whole.note->title);
  EXPECT_EQ(Recording::my_actions(r), Recording::my_actions(whole));
  EXPECT_EQ(Recording::open_my_actions(r), Recording::open_my_actions(whole));
  EXPECT_EQ(library::status(r, 0), library::status(whole, 0));
}

TEST_F(NotesLeftOut, SearchesFindWhatTheyFoundOnTheWholeRead) {
  std::vector<Recording> whole;
  for (const Recording& r : library::load(lib.path())) whole.push_back(lib.load(r.meta.id));
  auto listed = library::load(lib.path());
  // Stays as the first pass left it, while the same read in both is completed with the texts. This
  // gives a state before and a state after to search in.
  auto first = library::load(lib.path(), Recording::Pass::Head);
  auto both = library::load(lib.path(), Recording::Pass::Head);
  auto wanted = library::texts_wanted(lib.path(), both);
  library::take_texts(both, wanted, library::read_texts(wanted));
  auto ids = [](const std::vector<Recording>& all, std::string_view search) {
    std::vector<std::string> out;
    for (const Recording* r : library::listed(all, Sidebar(), search)) out.push_back(r->meta.id);
    return out;
  };
  // Words of the note's title, of the summary, doubts and actions only (found
  // by no search), of the turns, accents either way, speakers.
  const char* typed[] = {"reunion", "RÉUNION 1", "budget", "quokka", "wombat", "send john", "idee", "decide",
                         "cafe", "le café budget 1", "zoe", "tom", "meta titel uber", "über", "recording of", ""};
  for (const char* search : typed) {
    // The recordings read whole give the expected list for each search, order included.
    auto want = ids(whole, search);
    EXPECT_EQ(ids(listed, search), want) << search;
    EXPECT_EQ(ids(both, search), want) << search;
    // Before the second pass: titles and speakers.
    for (const std::string& id : ids(first, search))
      EXPECT_NE(std::find(want.begin(), want.end(), id), want.end()) << search << " " << id;
  }
  // These two keep the comparisons above from passing on empty lists alone: a word of the summary
  // finds nothing, and a word of the titles finds something.
  EXPECT_TRUE(ids(whole, "quokka").empty());
  EXPECT_FALSE(ids(whole, "reunion").empty());
  // Titles are complete after the first pass, so here the result must be equal and not just a part
  // of it.
  EXPECT_EQ(ids(first, "reunion"), ids(whole, "reunion"));
}

}  // namespace

// Start-up reads the newest folders by name first and the others after:
// put together, they list as one whole read does, whatever the folders'
// names say of their dates.
TEST_F(TwoPass, TheNewestFoldersFirstThenTheRestEndAsAWholeRead) {
  // Names that sort against their dates, ties in time, undated ones, one
  // whose meta.json does not read, and folders that are no recording.
  lib.meta("zz-undated", R"({"title": "No date"})");
  // The date is there but can't be parsed, unlike the recording before, which has none.
  lib.meta("zz-bad-date", R"({"title": "Bad date", "recorded_at": "soon"})");
  lib.meta("zy-oldest", R"({"title": "Oldest", "recorded_at": "2024-01-01T09:00:00+01:00"})");
  lib.meta("a-newest", R"({"title": "Newest", "recorded_at": "2026-01-01T09:00:00+01:00"})");
  lib.meta("zx-broken", "{broken");
  lib.put("zw-no-meta", "note.json", "{}");
  // Writes a file below meta.json, which makes meta.json a folder. The name exists, but not as a
  // regular file, so this is no recording.
  lib.put("zv-dir-meta/meta.json", "x", "");
  auto folders = [](const std::vector<Recording>& all) {
    std::vector<std::string> out;
    for (const Recording& r : all) out.push_back(r.folder.filename().string() + " " + r.meta.id);
    return out;
  };
  auto whole = folders(library::load(lib.path(), Recording::Pass::Head));
  // The 70 of the fixture and the four added here that read. The broken one has a meta.json but
  // gives no recording.
  ASSERT_EQ(whole.size(), 74u);
  std::vector<std::string> by_name;
  for (const auto& e : std::filesystem::directory_iterator(lib.path())) by_name.push_back(e.path().filename().string());
  std::sort(by_name.begin(), by_name.end());
  // Goes from no folder first to more than there are. With 5 the first part holds zz-undated,
  // zz-bad-date, zy-oldest, zx-broken and r69: the two folders without a regular meta.json are
  // passed over and take up no place.
  for (std::size_t newest : {0, 1, 2, 5, 48, 73, 74, 80}) {
    SCOPED_TRACE(newest);
    auto split = library::split_newest(lib.path(), newest);
    EXPECT_EQ(split.first.size(), std::min<std::size_t>(newest, 75));  // the broken one counted
    // The last names holding a meta.json, newest name first; the folders counted from the same listing.
    std::vector<std::string> named, want;
    for (const auto& p : split.first) named.push_back(p.filename().string());
    for (auto it = by_name.rbegin(); it != by_name.rend() && want.size() < newest; ++it)
      if (std::filesystem::is_regular_file(lib.path() / *it / "meta.json")) want.push_back(*it);
    EXPECT_EQ(named, want);
    EXPECT_EQ(split.folders, queue::folder_count(lib.path()));
    auto first = library::load(lib.path(), split.first, Recording::Pass::Head);
    auto later = library::load(lib.path(), split.later, Recording::Pass::Head);
    // No recording may be read twice or lost between the two parts. The broken folder is in one of
    // them but adds nothing to the sum.
    EXPECT_EQ(first.size() + later.size(), whole.size());
    // Taken before the move below, after which later can't be relied on for its size.
    std::size_t later_count = later.size();
    EXPECT_EQ(library::merge(first, std::move(later)), later_count);
    // The merged list has to be sorted by date again: a-newest comes last by name, so for a small
    // first part it arrives with the later one.
    EXPECT_EQ(folders(first), whole);
  }
  // A folder loaded already keeps its recording (edited since); the later
  // read of it is dropped, and a read of nothing new changes nothing.
  auto split = library::split_newest(lib.path(), 5);
  // Five folders, but four recordings, because zx-broken is among them. That leaves 70 others for
  // the merge.
  auto first = library::load(lib.path(), split.first, Recording::Pass::Head);
  // Changed only in memory, so a title read from disk again would show that the merge had replaced
  // the recording.
  first.front().meta.title = "Edited";
  std::string edited = first.front().folder.filename().string();
  std::size_t others = whole.size() - first.size();
  EXPECT_EQ(library::merge(first, library::load(lib.path(), Recording::Pass::Head)), others);
  EXPECT_EQ(folders(first), whole);
  // Looked up by folder, since the merge can move the edited recording away from the front.
  for (const Recording& r : first) {
    if (r.folder.filename() == edited) {
      EXPECT_EQ(r.meta.title, "Edited");
    }
  }
  // The folders given are held already, so none is added and the order stays as it was.
  EXPECT_EQ(library::merge(first, library::load(lib.path(), split.first, Recording::Pass::Head)), 0u);
  EXPECT_EQ(folders(first), whole);
}
