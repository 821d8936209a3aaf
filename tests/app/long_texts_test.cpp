// Texts longer than a screen can show: the note screen, the list and My
// actions show them cut with "…", while the files and the loaded records
// stay whole (search still finds a word past the cut).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/model/my_actions.h"
#include "app/model/note.h"
#include "app/model/shown.h"
#include "core/unicode.h"
#include "tests/app/support/app_fixture.h"

namespace {

constexpr const char* kId = "20261230-140000";

// `n` characters of words, then "zebulon".
std::string long_text(std::size_t n) {
  std::string s;
  while (s.size() < n) s += "budget ";
  return s + "zebulon";
}

std::filesystem::path long_library(const TempDir& dir, const std::string& text) {
  auto folder = dir.path() / "library" / kId;
  std::filesystem::create_directories(folder);
  spit(folder / "meta.json", fmt::format(R"({{"id": "{}", "recorded_at": "2026-12-30T14:00:00+01:00",
    "duration": 600, "source": "call", "kind": "conversation", "status": "done"}})", kId));
  spit(folder / "note.json", fmt::format(R"({{"kind": "conversation", "title": "{0}",
    "summary": [{{"text": "{0}"}}], "decisions": [], "open_questions": [],
    "actions": [{{"id": "a1", "text": "{0}", "owner": "Nadia"}}]}})", text));
  spit(folder / "transcript.json", fmt::format(R"({{"speakers": [{{"label": "S1", "name": "Nadia", "is_owner": true}},
    {{"label": "S2", "name": "{0}"}}], "turns": [{{"i": 0, "speaker": "S2", "start": 0, "end": 4, "text": "hello"}}]}})",
                                                 text));
  spit(folder / "calendar.json", fmt::format(R"({{"event_id": "e1", "title": "{0}",
    "start": "2026-12-30T14:00:00+01:00", "end": "2026-12-30T15:00:00+01:00", "attendees": []}})", text));
  return dir.path() / "library";
}

std::string joined(const QVariantList& lines) {
  std::string out;
  for (const auto& l : lines)
    for (const auto& r : l.value<TextLine>().runs) out += r.value<Run>().text.toStdString();
  return out;
}

// Cut to the field's bound: its characters and the mark.
void expect_cut(const std::string& shown, std::size_t extra = 0) {
  EXPECT_TRUE(shown.find("\u2026") != std::string::npos) << shown.substr(0, 40);
  EXPECT_LE(unicode::length(shown), shown::kFieldChars + 1 + extra);
  EXPECT_GT(unicode::length(shown), shown::kFieldChars / 2);
  EXPECT_EQ(shown.find("zebulon"), std::string::npos);
}

}  // namespace

TEST(LongTexts, ShownCutWhileFilesAndRecordsStayWhole) {
  const std::string text = long_text(3 * shown::kFieldChars);
  TempDir source;
  Shell s(false, "{}", long_library(source, text));
  const char* files[] = {"note.json", "transcript.json", "calendar.json"};
  std::map<std::string, std::string> before;
  for (const char* f : files) before[f] = slurp(s.library() / kId / f);

  s.list().select(kId);
  Note* n = s.g().find<Note>();
  emit n->laid_out(1000, 900);
  ASSERT_EQ(n->state, 1);

  // The header: the title (head and last word), the event, the names.
  expect_cut(n->title.toStdString() + " " + n->subtitle.toStdString());
  expect_cut(n->event_text.toStdString());
  bool named = false;
  for (int i = 0; i < n->people->count(); ++i) {
    std::string name = n->people->row<Person>(i).name.toStdString();
    if (name.starts_with("budget")) {
      named = true;
      expect_cut(name, 12);  // " · confirm"
    }
  }
  EXPECT_TRUE(named);

  // The column's point and action.
  int cut_rows = 0;
  for (int i = 0; i < n->items->count(); ++i) {
    NoteItem item = n->items->row<NoteItem>(i);
    if (item.kind != 1 && item.kind != 3) continue;
    expect_cut(joined(item.lines));
    ++cut_rows;
  }
  EXPECT_EQ(cut_rows, 2);

  // My actions shows the action cut too.
  {
    auto v = s.c().view.read();
    const Recording* r = v->find(kId);
    ASSERT_TRUE(r);
    expect_cut(actions::action_line(*r, r->note->actions.at(0), note::names(*r)).text);
    // The record stays whole.
    EXPECT_EQ(r->note->summary.at(0).text, text);
    EXPECT_EQ(*r->calendar->title, text);
  }

  // A tick writes state.json only; every file stays as it was.
  s.note().tick_action("a1");
  for (const char* f : files) EXPECT_EQ(slurp(s.library() / kId / f), before[f]) << f;
  // Search reads the whole texts: a word past the cut finds the recording.
  s.list().search("zebulon");
  EXPECT_EQ(s.row_ids(), std::vector<std::string>{kId});
}
