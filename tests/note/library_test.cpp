// The note logic over a small library on disk, loaded as the program loads
// it: a conversation with doubts, unknown terms, actions and speakers, a memo
// and a recording still in line.
#include <gtest/gtest.h>

#include "app/note/correction.h"
#include "app/note/header.h"
#include "app/note/models.h"
#include "app/note/transcript.h"

namespace {

// Built from the source directory the build passes in, so the tests find the library from any
// working directory.
const std::filesystem::path kLibrary = std::filesystem::path(KAVRO_SOURCE_DIR) / "tests/note/fixtures/library";
// Makes an icon as wide as its size, so the layout does not depend on a real icon font.
const note::IconWidth icons = [](std::string_view, std::uint16_t, float size) { return size; };

// Throws rather than asserts, since ASSERT macros need a function that returns nothing. GoogleTest
// reports the exception as a failure of the calling test.
Recording load(const char* id) {
  auto r = Recording::load(kLibrary / id);
  if (!r) throw std::runtime_error("fixture does not load");
  return std::move(*r);
}

note_view::Pane pane(float scale) {
  note_view::Pane p;
  p.width = 1000;
  p.height = 900;
  p.scale = scale;
  p.scroller = 15;
  return p;
}

}  // namespace

TEST(Library, ConversationDoubtsBecomeFixes) {
  auto v = Vocabulary::load(kLibrary);
  ASSERT_TRUE(v.loaded);
  Recording r = load("20261230-100000");
  auto s = note_view::split_of(r, v);
  std::vector<std::string> ids, report;
  // The form lines of the fixes run together into one list, so the report below shows which forms
  // start ticked across the whole recording.
  for (const auto& f : s.fixes) {
    ids.push_back(doubts::Fix::id(f));
    for (auto& line : doubts::report(f)) report.push_back(line);
  }
  using V = std::vector<std::string>;
  EXPECT_EQ(ids, (V{"spelling|kavro", "speaker|S3", "spelling|bartholomew"}));
  EXPECT_EQ(report, (V{"[x] Kavrot", "[ ] J\u00e9r\u00f4me", "[x] Bartholom\u00e9"}));
  EXPECT_EQ(s.fixes[0].at, 0.0);
  EXPECT_EQ(s.fixes[1].at, 41.0);
  EXPECT_TRUE(s.fixes[2].person);
  EXPECT_EQ(s.fixes[2].guess, "Bartholomew (coll\u00e8gue)");
  // The recording has four doubts, as the split without a dictionary shows further down. Fixes
  // cover three of them and one stays as a warning.
  ASSERT_EQ(s.left.size(), 1u);
  EXPECT_EQ(s.left[0].text, "La date de livraison n'est pas claire.");

  // Without a readable dictionary: no fixes, every doubt a warning.
  Vocabulary broken;
  // A Vocabulary that was not loaded has loaded false, which is different from a loaded but empty
  // one.
  EXPECT_TRUE(note_view::split_of(r, broken).fixes.empty());
  EXPECT_EQ(note_view::split_of(r, broken).left.size(), 4u);
}

TEST(Library, ConversationColumnAndHeader) {
  auto v = Vocabulary::load(kLibrary);
  Recording r = load("20261230-100000");
  // Rows, counts and headings must not depend on the scale; only widths snap to its pixels.
  for (float scale : {1.f, 2.f}) {
    SCOPED_TRACE(scale);
    auto m = note_view::column(pane(scale), r, v, {}, std::nullopt, icons);
    std::vector<std::string> tabs;
    // Packs a tab into one string, as in "doubts:3!", where the mark stands for flagged. The three
    // are the fixes; the remaining warning is already checked and adds nothing.
    for (const auto& t : m.tabs) tabs.push_back(t.key + ":" + t.count_runs[0].text + (t.flagged ? "!" : ""));
    EXPECT_EQ(tabs, (std::vector<std::string>{"summary:4", "actions:3", "decisions:1", "questions:1", "doubts:3!"}));
    std::vector<std::string> headings;
    for (const auto& row : m.column.rows)
      if (row.kind == note::ItemKind::heading) headings.push_back(row.text + " | " + row.tag);
    // The tab counts all four summary points while the heading says "3 of 4", because the column
    // starts with part of the summary folded away.
    EXPECT_EQ(headings, (std::vector<std::string>{"Summary | 3 of 4", "Actions | 3 open \u00b7 1 yours",
                                                  "Decisions | ", "Open questions | ",
                                                  "To fix | 3 \u00b7 fixes the transcript, no new analysis",
                                                  "Warnings | all checked"}));
    std::vector<std::string> ids;
    for (const auto& row : m.column.rows)
      if (row.kind == note::ItemKind::action || row.kind == note::ItemKind::fix || row.kind == note::ItemKind::link)
        ids.push_back(row.id);
    // "all", "done" and "checked" are link rows standing among the actions and fixes; the order of
    // the list is the order on screen.
    EXPECT_EQ(ids, (std::vector<std::string>{"all", "a2", "a1", "a3", "done", "spelling|kavro", "speaker|S3",
                                             "spelling|bartholomew", "checked"}));
    float w = note_view::column_width(pane(scale), r);
    // Row 1 is the first summary point, under its heading. Its text gives up 15 for the scroller
    // and 30 and 20 for the space around it.
    EXPECT_EQ(m.column.rows[1].text_width, w - 15 - 30 - 20);
    // Five anchors for six headings: the fixes and the warnings share the doubts tab.
    EXPECT_EQ(m.column.anchors.size(), 5u);
  }

  note::Header h;
  note::header(h, r, [](std::string_view) { return std::string("folder"); });
  EXPECT_EQ(h.title_head, "Point devis avec le");
  EXPECT_EQ(h.title_tail, "client");
  EXPECT_EQ(h.people, (std::vector<note::Person>{{"Nadia (you)", 0}, {"Marc \u00b7 confirm", 2}, {"S3 \u00b7 name", 2}}));
  EXPECT_FALSE(h.pending);
}

TEST(Library, WarningCorrectionAndMemo) {
  auto v = Vocabulary::load(kLibrary);
  Recording r = load("20261230-100000");
  // Without the dictionary the quoted doubt stays a warning, and its
  // correction counts where the word stands.
  Vocabulary broken;
  // The warning is picked by a key made of its times, and the word to correct comes from the quote
  // in its text.
  auto c = correcting::open(r, broken, "warning", "at 76.0,300.0", std::nullopt);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->from, "Bartholom\u00e9");
  auto dict = dictionary::Dictionary::load(kLibrary / "dictionary.yml");
  // Set before the panel is built, which judges from it whether a replacement is possible.
  c->to = "Bartholomew";
  auto p = correcting::panel(*c, r, dict);
  // The transcript's turn, the summary point and the doubt itself.
  EXPECT_EQ(p.hint, "3 places in this conversation, the note and the transcript.");
  EXPECT_TRUE(p.can_replace);
  EXPECT_EQ(p.kind, "person");

  Recording memo = load("20261229-180000");
  auto m = note_view::column(pane(2), memo, v, {}, std::nullopt, icons);
  std::vector<std::string> tabs;
  for (const auto& t : m.tabs) tabs.push_back(t.label);
  EXPECT_EQ(tabs, (std::vector<std::string>{"Ideas", "To do", "Open questions"}));
  // A memo ends in a bar for what was said, where a conversation shows its transcript beside the
  // note.
  EXPECT_EQ(m.column.rows.back().kind, note::ItemKind::said_bar);

  // Still in line, with neither note nor transcript, so the column and the transcript each fall
  // back to their own empty text.
  Recording waiting = load("20261231-083000");
  m = note_view::column(pane(2), waiting, v, {}, std::nullopt, icons);
  EXPECT_TRUE(m.column.rows.empty());
  EXPECT_EQ(m.empty_text, "No summary yet.");
  note::Header h;
  note::header(h, waiting, [](std::string_view) { return std::string(); });
  EXPECT_TRUE(h.pending);
  note_view::Following f;
  EXPECT_EQ(note_view::transcript(f, pane(2), waiting, std::nullopt, false).empty_text, "No transcript.");
}
