// The note screen's refresh: the three states, the header, the column's tabs
// and rows kept by the row-level update, the transcript, and the view state
// that resets when another recording is shown; clicks, tabs and the split.
#include <QSignalSpy>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/app/support/note_library.h"

using testing::ElementsAre;

namespace {

template <class Row>
std::vector<std::string> texts(RowList* list, QString Row::*field) {
  std::vector<std::string> out;
  for (int i = 0; i < list->count(); ++i) out.push_back((list->row<Row>(i).*field).toStdString());
  return out;
}

// Counts what a list announces.
struct Announced {
  QSignalSpy reset, changed, inserted, removed;
  explicit Announced(RowList* l)
      : reset(l, &QAbstractItemModel::modelReset),
        changed(l, &QAbstractItemModel::dataChanged),
        inserted(l, &QAbstractItemModel::rowsInserted),
        removed(l, &QAbstractItemModel::rowsRemoved) {}
  int all() const { return int(reset.count() + changed.count() + inserted.count() + removed.count()); }
};

}  // namespace

TEST_F(NoteLibrary, TheNoteFillsHeaderColumnTranscriptAndPlayer) {
  emit s.g().note->laid_out(1000, 900);
  Note* n = s.g().note;
  EXPECT_EQ(n->state, 1);
  EXPECT_EQ(n->title, "Point devis avec le");
  EXPECT_EQ(n->subtitle, "client");
  EXPECT_THAT(texts(n->facts, &Fact::key), ElementsAre("", "kind", "folder", "calendar"));
  Fact kind = n->facts->row<Fact>(1);
  std::vector<std::string> entries;
  for (const auto& e : kind.menu) entries.push_back(e.value<MenuEntry>().title.toStdString());
  EXPECT_THAT(entries, ElementsAre("\u2713 Conversations", "Memos"));
  EXPECT_THAT(texts(n->people, &Person::name),
              ElementsAre("Nadia (you)", "Marc \u00b7 confirm", "S3 \u00b7 name"));
  EXPECT_EQ(n->people->row<Person>(2).state, 2);
  EXPECT_FALSE(n->pending);
  EXPECT_THAT(texts(n->tabs, &Tab::key), ElementsAre("summary", "actions", "decisions", "questions", "doubts"));
  std::vector<std::string> ids;
  for (int i = 0; i < n->items->count(); ++i)
    if (n->items->row<NoteItem>(i).kind == 5) ids.push_back(n->items->row<NoteItem>(i).id.toStdString());
  EXPECT_THAT(ids, ElementsAre("spelling|kavro", "speaker|S3", "spelling|bartholomew"));
  EXPECT_GT(n->column_height, 0);
  EXPECT_EQ(n->turns->count(), 6);
  EXPECT_EQ(n->turns->row<TurnRow>(1).start, 12.0f);
  EXPECT_TRUE(n->can_play);
  EXPECT_FALSE(n->has_audio);
  EXPECT_EQ(n->rate_text, "1\u00d7");
  EXPECT_EQ(n->lanes->count(), 3);

  // A recording in line shows the processing pane's state; nothing, the empty texts.
  s.list().select("20261231-083000");
  EXPECT_EQ(n->state, 2);
  s.list().select(std::nullopt);
  EXPECT_EQ(n->state, 0);
}

TEST_F(NoteLibrary, ARedrawKeepsEqualRowsAndAnnouncesOnlyWhatChanged) {
  emit s.g().note->laid_out(1000, 900);
  Note* n = s.g().note;
  int rows = n->items->count();
  Announced items(n->items), turns(n->turns), tabs(n->tabs);
  s.c().show();
  EXPECT_EQ(items.all(), 0);
  EXPECT_EQ(turns.all(), 0);
  EXPECT_EQ(tabs.all(), 0);
  // The done actions shown: rows come in, nothing is reset.
  emit n->item_clicked("done");
  EXPECT_GT(n->items->count(), rows);
  EXPECT_GT(items.inserted.count(), 0);
  EXPECT_EQ(items.reset.count(), 0);
  EXPECT_EQ(turns.all(), 0);
}

TEST_F(NoteLibrary, AnotherRecordingResetsTheViewStateAndTheSameOneKeepsIt) {
  emit s.g().note->laid_out(1000, 900);
  Note* n = s.g().note;
  emit n->item_clicked("done");
  emit n->tab_picked("decisions");
  int seq = n->column_scroll_seq;
  EXPECT_GT(n->column_scroll, 0);
  EXPECT_TRUE(s.c().note.read()->shown.show_done);

  s.list().select(kTalk);  // the same one: nothing moves
  EXPECT_EQ(n->column_scroll_seq, seq);
  EXPECT_TRUE(s.c().note.read()->shown.show_done);

  s.list().select(kNoteMemo);
  EXPECT_EQ(n->column_scroll, 4);  // a memo starts 4 down
  EXPECT_EQ(n->column_scroll_seq, seq + 1);
  EXPECT_FALSE(s.c().note.read()->shown.show_done);
  EXPECT_FALSE(s.c().note.read()->tab);
  EXPECT_TRUE(n->is_memo);
}

TEST_F(NoteLibrary, TabsScrollingAndTheSplit) {
  emit s.g().note->laid_out(1000, 900);
  Note* n = s.g().note;
  auto anchors = s.c().note.read()->column.anchors;
  ASSERT_GE(anchors.size(), 2u);
  int seq = n->column_scroll_seq;
  emit n->tab_picked("open_questions");  // not a section key: nothing
  EXPECT_EQ(n->column_scroll_seq, seq);
  emit n->tab_picked("actions");
  EXPECT_EQ(n->column_scroll_seq, seq + 1);
  EXPECT_EQ(s.c().note.read()->tab, note::Section::actions);

  // Scrolling to just above an anchor already picks its tab; the column is not moved.
  emit n->left_scrolled(anchors[1].second - 1);
  EXPECT_EQ(s.c().note.read()->tab, anchors[1].first);
  EXPECT_EQ(n->column_scroll_seq, seq + 1);

  const std::pair<double, double> shares[] = {{0.1, 0.3}, {0.9, 0.7}, {0.45, 0.45}};
  for (auto [share, held] : shares) {
    emit n->split_dragged(share);
    EXPECT_DOUBLE_EQ(n->split, held) << share;
  }
  emit n->split_dragged(std::nan(""));
  EXPECT_DOUBLE_EQ(n->split, 0.45);
  emit n->split_reset();
  EXPECT_DOUBLE_EQ(n->split, 0.5);
}

TEST_F(NoteLibrary, KeepAndPointClicks) {
  emit s.g().note->laid_out(1000, 900);
  Note* n = s.g().note;
  // Two clicks on a keep key leave the kept set as it started.
  emit n->item_clicked("keep:spelling|kavro|Kavrot");
  std::set<std::string> once = s.c().note.read()->shown.kept.at("spelling|kavro");
  emit n->item_clicked("keep:spelling|kavro|Kavrot");
  EXPECT_NE(s.c().note.read()->shown.kept.at("spelling|kavro"), once);
  emit n->item_clicked("keep:nothing");  // names no fix: only a redraw
  EXPECT_FALSE(s.c().note.read()->shown.kept.contains("nothing"));

  // A point with a time selects it and jumps there.
  emit n->item_clicked("point:summary:1");
  EXPECT_EQ(s.c().note.read()->shown.selected, std::pair(std::string("summary"), std::uint64_t(1)));
  EXPECT_EQ(s.g().app->jump_time, 25.0);
  emit n->item_clicked("point:summary:x1");
  EXPECT_EQ(s.c().note.read()->shown.selected, std::pair(std::string("summary"), std::uint64_t(1)));
}
