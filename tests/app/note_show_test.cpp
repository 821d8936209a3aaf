// The note screen's refresh: the three states, the header, the column's tabs
// and rows kept by the row-level update, the transcript, and the view state
// that resets when another recording is shown; clicks, tabs and the split.
#include <functional>
#include <memory>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <fmt/format.h>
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
  emit s.g().find<Note>()->laid_out(1000, 900);
  Note* n = s.g().find<Note>();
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
  emit n->edit_names();
  EXPECT_EQ(s.g().find<Sheets>()->current, "speakers");
  s.sheets().close_sheet();
  s.list().select("20261231-083000");
  EXPECT_EQ(n->state, 2);
  EXPECT_FALSE(n->can_play);  // no audio yet
  s.list().select(std::nullopt);
  EXPECT_EQ(n->state, 0);
}

TEST_F(NoteLibrary, ARedrawKeepsEqualRowsAndAnnouncesOnlyWhatChanged) {
  emit s.g().find<Note>()->laid_out(1000, 900);
  Note* n = s.g().find<Note>();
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
  emit s.g().find<Note>()->laid_out(1000, 900);
  Note* n = s.g().find<Note>();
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

TEST_F(NoteLibrary, AnotherRecordingsRowsTakeThePlacesOfTheRowsBefore) {
  // The column, the transcript and the strip keep a row wherever the next
  // recording has one of the same kind at the same place: announced as
  // changed, never a reset, and only the rest removed or inserted.
  emit s.g().find<Note>()->laid_out(1000, 900);
  Note* n = s.g().find<Note>();
  emit n->strip_laid_out(600);
  struct List {
    const char* name;
    RowList* rows;
    std::function<int(int)> kind;  // a row's kind, or 0 where all are alike
  } lists[] = {
      {"items", n->items, [n](int i) { return n->items->row<NoteItem>(i).kind; }},
      {"turns", n->turns, [](int) { return 0; }},
      {"bars", n->bars, [](int) { return 0; }},
  };
  for (const char* to : {kNoteMemo, kTalk}) {
    SCOPED_TRACE(to);
    std::vector<std::vector<int>> kinds;
    std::vector<std::unique_ptr<Announced>> seen;
    std::vector<std::vector<QPersistentModelIndex>> held;
    for (const List& l : lists) {
      std::vector<int> k;
      std::vector<QPersistentModelIndex> h;
      for (int i = 0; i < l.rows->count(); ++i) k.push_back(l.kind(i)), h.emplace_back(l.rows->index(i));
      kinds.push_back(k);
      held.push_back(h);
      seen.push_back(std::make_unique<Announced>(l.rows));
    }
    s.list().select(to);
    for (std::size_t j = 0; j < std::size(lists); ++j) {
      SCOPED_TRACE(lists[j].name);
      EXPECT_EQ(seen[j]->reset.count(), 0);
      int kept = 0;
      for (std::size_t i = 0; i < held[j].size(); ++i) {
        bool alike = int(i) < lists[j].rows->count() && lists[j].kind(int(i)) == kinds[j][i];
        EXPECT_EQ(held[j][i].isValid() && held[j][i].row() == int(i), alike) << i;
        kept += alike;
      }
      // Both recordings have rows here, and some are alike.
      EXPECT_GT(kept, 0);
      EXPECT_GT(seen[j]->changed.count(), 0);
    }
  }
}

TEST_F(NoteLibrary, TabsScrollingAndTheSplit) {
  emit s.g().find<Note>()->laid_out(1000, 900);
  Note* n = s.g().find<Note>();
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
  emit s.g().find<Note>()->laid_out(1000, 900);
  Note* n = s.g().find<Note>();
  // Two clicks on a keep key leave the kept set as it started.
  emit n->item_clicked("keep:spelling|kavro|Kavrot");
  std::set<std::string> once = s.c().note.read()->shown.kept.at("spelling|kavro");
  emit n->item_clicked("keep:spelling|kavro|Kavrot");
  EXPECT_NE(s.c().note.read()->shown.kept.at("spelling|kavro"), once);
  emit n->item_clicked("keep:nothing");  // names no fix: only a redraw
  EXPECT_FALSE(s.c().note.read()->shown.kept.contains("nothing"));

  // A point with a time selects it and jumps to its turn's start (no audio:
  // the clock alone).
  emit n->item_clicked("point:summary:1");
  EXPECT_EQ(s.c().note.read()->shown.selected, std::pair(std::string("summary"), std::uint64_t(1)));
  EXPECT_EQ(s.c().note.read()->player.clock, 12.0);
  emit n->item_clicked("point:summary:x1");
  EXPECT_EQ(s.c().note.read()->shown.selected, std::pair(std::string("summary"), std::uint64_t(1)));
}

TEST_F(NoteLibrary, ThePlayerJumpsSkipsChangesSpeedAndKeepsTime) {
  emit s.g().find<Note>()->laid_out(1000, 900);
  Note* n = s.g().find<Note>();
  FakeAudio* audio = half_hour();
  // A jump into a turn plays from the turn's start, and the clock starts.
  emit n->jump(50.0);
  EXPECT_EQ(audio->at, 41.0);
  EXPECT_TRUE(audio->on);
  EXPECT_TRUE(s.c().keep_time.isActive());
  EXPECT_TRUE(n->playing);
  EXPECT_TRUE(n->loaded);
  emit n->play_turn(121.0);
  EXPECT_EQ(audio->at, 121.0);

  // The clock: a tick that changes nothing writes nothing; a moved one the clock text.
  QSignalSpy clock(n->clock_runs, &QAbstractItemModel::dataChanged);
  s.note().keep_time();
  EXPECT_EQ(clock.count(), 0);
  audio->at = 125;
  s.note().keep_time();
  EXPECT_GT(clock.count(), 0);
  EXPECT_GT(n->progress, 0);

  // Back and forward by 5 s, held to the audio.
  s.c().presenter<MenuPresenter>().menu_item_picked("back");
  EXPECT_EQ(audio->at, 120.0);
  {
    auto v = s.c().note.write();
    v->player.seek(true, 3);
  }
  s.c().presenter<MenuPresenter>().menu_item_picked("back");
  EXPECT_EQ(audio->at, 0.0);
  // Paused (playing on from the very end would start over).
  emit n->toggle_play();
  EXPECT_FALSE(audio->on);
  {
    auto v = s.c().note.write();
    v->player.seek(false, 1798);
  }
  s.c().presenter<MenuPresenter>().menu_item_picked("forward");
  EXPECT_EQ(audio->at, 1800.0);

  // Speeds: 1 → 1.25 → 1.5 → 2 → 1; another value goes to 1.25.
  for (const char* rate : {"1.25\u00d7", "1.5\u00d7", "2\u00d7", "1\u00d7"}) {
    s.c().presenter<MenuPresenter>().menu_item_picked("speed");
    EXPECT_EQ(n->rate_text, rate);
  }
  s.c().note.write()->player.rate = 0.75f;
  emit n->cycle_rate();
  EXPECT_EQ(audio->rate, 1.25f);

  // Strip clicks play from there: a fraction held to 0..1 (the very end has
  // ended, so it plays from the start); not a number does nothing.
  const std::pair<double, double> clicks[] = {{0.5, 900}, {-1, 0}, {2, 0}, {0.9, 1620}};
  for (auto [fraction, at] : clicks) {
    emit n->strip_seek(fraction);
    EXPECT_EQ(audio->at, at) << fraction;
    EXPECT_TRUE(audio->on) << fraction;
  }
  emit n->strip_seek(std::nan(""));
  EXPECT_EQ(audio->at, 1620.0);

  // The end of the audio stops the clock.
  emit n->jump(1799.0);
  ASSERT_TRUE(s.c().keep_time.isActive());
  audio->at = 1800;
  EXPECT_FALSE(s.note().keep_time());
  EXPECT_FALSE(s.c().keep_time.isActive());
  EXPECT_FALSE(n->playing);
}

// A playing tick redraws only what moved: inside a turn the clock; into the
// next turn also the two turns' marks and, while following, the scroll
// request. Nothing else is announced, and a full refresh after it finds
// nothing left to change.
TEST_F(NoteLibrary, APlayingTickRedrawsOnlyTheClockAndTheTurnMarks) {
  struct Case {
    const char* name;
    bool scrolled_away;
    double to;
    std::int32_t turn_2, turn_3;
    int changed_turns, seq_step;
  };
  const Case cases[] = {
      {"inside the turn", false, 50.5, 2, 0, 0, 0},
      {"into the next turn", false, 76.05, 0, 2, 2, 1},
      {"into the next turn, scrolled away", true, 76.05, 0, 2, 2, 0},
  };
  emit s.g().find<Note>()->laid_out(1000, 900);
  Note* n = s.g().find<Note>();
  FakeAudio* audio = half_hour();
  auto mark = [&](int i) { return n->turns->row<TurnRow>(i).mark; };
  auto clock_text = [&] {
    std::string out;
    for (int i = 0; i < n->clock_runs->count(); ++i) out += n->clock_runs->row<::Run>(i).text.toStdString();
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    emit n->jump(50.0);  // plays from the start of turn 2, following
    audio->at = 50;
    s.note().keep_time();
    if (c.scrolled_away) emit n->right_scrolled(10);
    ASSERT_EQ(mark(2), 2);
    ASSERT_EQ(n->turns->count(), 6);
    Announced turns(n->turns), items(n->items), tabs(n->tabs), facts(n->facts), people(n->people),
        lanes(n->lanes), bars(n->bars);
    QSignalSpy menu(s.g().find<AppMenu>(), &AppMenu::playing_changed);
    int seq = n->transcript_scroll_seq;
    double height = n->transcript_height;

    audio->at = c.to;
    EXPECT_TRUE(s.note().keep_time());
    EXPECT_EQ(mark(2), c.turn_2);
    EXPECT_EQ(mark(3), c.turn_3);
    int changed = 0;
    for (const auto& args : turns.changed)
      changed += args[1].toModelIndex().row() - args[0].toModelIndex().row() + 1;
    EXPECT_EQ(changed, c.changed_turns);
    EXPECT_EQ(turns.reset.count() + turns.inserted.count() + turns.removed.count(), 0);
    EXPECT_EQ(items.all() + tabs.all() + facts.all() + people.all() + lanes.all() + bars.all(), 0);
    EXPECT_EQ(menu.count(), 0);
    EXPECT_EQ(n->transcript_scroll_seq, seq + c.seq_step);
    EXPECT_EQ(n->transcript_height, height);
    EXPECT_EQ(clock_text(), fmt::format("{} / 30:00", c.to < 76 ? "0:50" : "1:16"));

    Announced again(n->turns);
    s.c().show();
    EXPECT_EQ(again.all(), 0);
    EXPECT_EQ(n->transcript_scroll_seq, seq + c.seq_step);
  }
}

// A transcript rendered again (words corrected, a speaker named) shows its
// new text and names at the same width.
TEST_F(NoteLibrary, AReloadedTranscriptShowsItsNewTextAndNames) {
  emit s.g().find<Note>()->laid_out(1000, 900);
  Note* n = s.g().find<Note>();
  auto first_turn = [&] {
    TurnRow row = n->turns->row<TurnRow>(0);
    std::string text;
    for (const auto& line : row.lines)
      for (const auto& run : line.value<TextLine>().runs) text += run.value<::Run>().text.toStdString();
    return row.speaker.toStdString() + ": " + text;
  };
  ASSERT_THAT(first_turn(), testing::StartsWith("Nadia (you): Bonjour"));
  std::string t = file("transcript.json");
  const std::pair<std::string, std::string> edits[] = {{"Bonjour à tous", "Salut"},
                                                       {R"("display": "Nadia")", R"("display": "Nadine")"}};
  for (const auto& [from, to] : edits) t.replace(t.find(from), from.size(), to);
  spit(folder / "transcript.json", t);
  s.c().reload(kTalk);
  s.c().show();
  EXPECT_THAT(first_turn(), testing::StartsWith("Nadine (you): Salut, on fait"));
}

// A scroll of the transcript, with the audio not loaded, redraws the
// transcript alone: nothing else of the note announces a change.
TEST_F(NoteLibrary, AScrollRedrawsOnlyTheTranscript) {
  emit s.g().find<Note>()->laid_out(1000, 900);
  Note* n = s.g().find<Note>();
  Announced items(n->items), tabs(n->tabs), facts(n->facts), people(n->people), lanes(n->lanes), bars(n->bars);
  QSignalSpy menu(s.g().find<AppMenu>(), &AppMenu::playing_changed);
  for (double y : {300.0, 40.0, 0.0}) {
    SCOPED_TRACE(y);
    emit n->right_scrolled(y);
    EXPECT_TRUE(s.c().note.read()->following.away);  // until Follow is pressed
    EXPECT_EQ(items.all() + tabs.all() + facts.all() + people.all() + lanes.all() + bars.all(), 0);
    EXPECT_EQ(menu.count(), 0);
  }
}

TEST_F(NoteLibrary, TheTranscriptStopsFollowingWhenScrolledAway) {
  emit s.g().find<Note>()->laid_out(1000, 900);
  Note* n = s.g().find<Note>();
  emit n->right_scrolled(300);
  EXPECT_TRUE(s.c().note.read()->following.away);
  emit n->follow();
  EXPECT_FALSE(s.c().note.read()->following.away);
}

TEST_F(NoteLibrary, FolderChoicesAreTheLibrarysFoldersAndFailuresStayInAToast) {
  s.c().view.write()->prefs.folders = {"Clients"};
  s.c().show();
  Note* n = s.g().find<Note>();
  auto menu_titles = [&] {
    std::vector<std::string> out;
    for (const auto& e : n->facts->row<Fact>(2).menu) out.push_back(e.value<MenuEntry>().title.toStdString());
    return out;
  };
  EXPECT_THAT(menu_titles(), ElementsAre("Clients"));  // no folder yet: no "No Folder"

  std::string before = file("state.json");
  for (const char* value : {"folder=../../elsewhere", "folder=/tmp", "folder=New"}) {
    s.c().presenter<MenuPresenter>().menu_picked("folder", value);
    EXPECT_EQ(file("state.json"), before) << value;
  }
  s.c().presenter<MenuPresenter>().menu_picked("folder", "folder=Clients");
  EXPECT_THAT(file("state.json"), testing::HasSubstr("\"Clients\""));
  EXPECT_THAT(menu_titles(), ElementsAre("\u2713 Clients", "", "No Folder"));

  // state.json cannot be written: said in a toast, the folder stays.
  std::filesystem::remove(folder / "state.json");
  std::filesystem::create_directories(folder / "state.json");
  s.c().presenter<MenuPresenter>().menu_picked("folder", "none");
  EXPECT_THAT(toast(), testing::HasSubstr("Could not save: "));
  EXPECT_EQ(s.c().view.read()->find(kTalk)->state->folder, "Clients");
}

// Scrolled far into a long transcript, the turn at the top of the view stays
// there when the pane narrows or the split moves: the view is asked to move
// to it.
TEST_F(NoteLibrary, TheTranscriptKeepsTheTurnAtTheTopWhenItsWidthChanges) {
  std::string turns;
  for (int i = 0; i < 420; ++i)
    turns += fmt::format(R"({}{{"i": {}, "speaker": "{}", "start": {}, "end": {}, "text": "{}"}})", i ? ", " : "", i,
                         i % 2 ? "S1" : "S2", i * 10, i * 10 + 9,
                         std::string(size_t(20 + i % 37), 'a') + " le client attend une réponse avant vendredi, "
                                                                 "et Jérôme relit le contrat demain matin.");
  spit(folder / "transcript.json",
       R"({"speakers": [{"label": "S1", "display": "Nadia"}, {"label": "S2", "display": "Marc"}], "turns": [)" + turns +
           "]}");
  s.c().queue_changed({{kTalk}, false});
  Note* n = s.g().find<Note>();
  emit n->laid_out(1300, 860);
  ASSERT_EQ(n->state, 1);
  auto top_turn = [&] {
    double at = n->transcript_scroll;
    for (int i = 0; i < n->turns->count(); ++i) {
      TurnRow t = n->turns->row<TurnRow>(i);
      if (t.part == 0 && t.y <= at && at < t.y + t.height) return double(t.start);
    }
    return -1.0;
  };
  // To turn 340, a quarter into it, as the user's wheel would.
  double y = -1, h = 0;
  emit n->right_scrolled(200000);  // far down: the rows there are handed over
  for (int round = 0; round < 2 && y < 0; ++round) {
    for (int i = 0; i < n->turns->count(); ++i) {
      TurnRow t = n->turns->row<TurnRow>(i);
      if (t.part == 0 && t.start == 3400) y = t.y, h = t.height;
    }
    if (y < 0) emit n->right_scrolled(n->transcript_height * 340 / 420);
  }
  ASSERT_GE(y, 0);
  emit n->right_scrolled(y + h / 4);
  ASSERT_EQ(top_turn(), 3400);
  struct Step {
    const char* name;
    std::function<void()> change;
  } steps[] = {
      {"the pane narrower", [&] { emit n->laid_out(950, 860); }},
      {"the split moved", [&] { emit n->split_dragged(0.35); }},
      {"the pane wider", [&] { emit n->laid_out(1500, 860); }},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.name);
    int seq = n->transcript_scroll_seq;
    st.change();
    EXPECT_NE(n->transcript_scroll_seq, seq);
    EXPECT_EQ(top_turn(), 3400);
  }
}
