// The recording list's rows as the list presenter fills App.rows: keyed
// updates that always equal a list built afresh, heights by title and tone.
#include <filesystem>
#include <string>
#include <vector>

#include <QAbstractItemModelTester>
#include <fmt/format.h>
#include <QSignalSpy>
#include <gtest/gtest.h>


#include "app/model/library_list.h"
#include "app/presenters/edits.h"
#include "app/startup.h"
#include "app/ui/foundation/metrics.h"
#include "tests/app/support/app_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// More than the fixture library's folders: a first pass that reads them all.
constexpr std::size_t kEvery = 1000;

std::vector<ListRow> rows_of(RowList* list) {
  std::vector<ListRow> out;
  for (int i = 0; i < list->count(); ++i) out.push_back(list->row<ListRow>(i));
  return out;
}

double list_width(Shell& s) { return s.g().find<App>()->note_left - s.g().find<App>()->sidebar_width; }

// The rows and their height that a presenter with nothing kept builds now.
std::pair<std::vector<ListRow>, double> built_afresh(Shell& s) {
  std::vector<ListRow> out;
  double height = 0;
  ListPresenter fresh(s.c());
  s.c().show_with([&](const presenters::State& st) {
    auto plan = fresh.plan_rows(st, list_width(s), std::nullopt);
    height = plan.height;
    for (int i = 0; i < int(plan.keys.size()); ++i) out.push_back(plan.make(i).value<ListRow>());
  });
  return {out, height};
}

// The headings and ids the library's own listing and sections give now.
std::vector<std::string> listing(Shell& s, const moment::Date& today = moment::today()) {
  std::vector<std::string> out;
  auto v = s.c().view.read();
  auto listed = library::listed(v->recordings, v->sidebar, v->search);
  for (const auto& section : library::sections(listed, v->sidebar, today)) {
    out.push_back("h:" + section.title);
    for (const Recording* r : section.recordings) out.push_back(r->meta.id);
  }
  return out;
}

std::vector<std::string> listing(const std::vector<ListRow>& rows) {
  std::vector<std::string> out;
  for (const ListRow& r : rows) out.push_back(r.heading ? "h:" + r.title.toStdString() : r.id.toStdString());
  return out;
}

// Counts every change the rows model announces.
struct Announced {
  explicit Announced(RowList* list)
      : changed(list, &RowList::dataChanged),
        inserted(list, &RowList::rowsInserted),
        removed(list, &RowList::rowsRemoved),
        moved(list, &RowList::rowsMoved),
        reset(list, &RowList::modelReset) {}
  int count() const {
    return int(changed.count() + inserted.count() + removed.count() + moved.count() + reset.count());
  }
  QSignalSpy changed, inserted, removed, moved, reset;
};

// The waiting recording changes on disk: a new title, or it fails.
void change_waiting(Shell& s, const char* title, const char* status) {
  spit(s.library() / kWaiting / "meta.json",
       fmt::format(R"({{"id": "{}", "title": "{}", "recorded_at": "2026-12-31T08:00:00+01:00",
           "duration": 900, "source": "file", "status": "{}", "queued_at": "2026-12-31T08:20:00+01:00"}})",
                   kWaiting, title, status));
  s.c().reload(kWaiting);
  s.c().show();
}

}  // namespace

TEST(ListRows, AlwaysEqualAListBuiltAfresh) {
  Shell s;
  RowList* rows = s.g().find<App>()->rows;
  QAbstractItemModelTester tester(rows, QAbstractItemModelTester::FailureReportingMode::Fatal);
  Announced none(rows);
  auto same = [&](const std::string& after) {
    auto [built, height] = built_afresh(s);
    EXPECT_EQ(rows_of(rows), built) << "after " << after;
    EXPECT_EQ(listing(rows_of(rows)), listing(s)) << "after " << after;
    double sum = 0;
    for (const ListRow& r : rows_of(rows)) sum += r.height;
    EXPECT_EQ(s.g().find<App>()->rows_height, height) << "after " << after;
    EXPECT_EQ(sum, height) << "after " << after;
  };
  same("start-up");
  // Some rows read by a view, some not: both must end up right.
  (void)rows->get(1);
  for (const char* typed : {"w", "we", "weekly", "weeklyx", "week", "", "ban", "", "zzz", ""}) {
    s.list().search(typed);
    same(std::string("typing \"") + typed + "\"");
  }
  s.list().select(kWaiting);
  same("a selection");
  change_waiting(s, "Weekly sync", "failed");
  same("a status change");
  s.list().search("weekly");
  same("a search after the status change");
  s.list().search("");
  // Changes noted as touching one recording remake its row; one not noted
  // may have touched any row.
  s.list().pick_sidebar("memos");
  for (int i = 0; i < rows->count(); ++i) (void)rows->get(i);
  auto before = rows_of(rows);
  edits::tick(s.c(), kMemo, "m1", true);
  s.c().show();
  same("a tick");
  EXPECT_NE(rows_of(rows), before) << "the tick shows in the memo's row";
  s.list().pick_sidebar("all");
  for (int i = 0; i < rows->count(); ++i) (void)rows->get(i);
  s.c().view.write()->find(kWaiting)->meta.title = "Renamed by hand";
  s.c().show();
  same("a change not noted");
  spit(s.library() / kWaiting / "meta.json",
       fmt::format(R"({{"id": "{}", "title": "Back in line", "recorded_at": "2026-12-31T08:00:00+01:00",
           "duration": 900, "source": "file", "status": "waiting", "queued_at": "2026-12-31T08:20:00+01:00"}})",
                   kWaiting));
  s.c().queue_changed(queue::Changed{{kWaiting}, false});
  same("a queue change of one recording");
  s.list().pick_sidebar("queue");
  same("the queue after it");
  s.c().queue_changed(queue::Changed{{}, true});
  same("a queue change of everything");
  s.list().library_changed();
  same("the library read again");
  s.list().pick_sidebar("all");
  for (const char* key : {"folder=Work", "queue", "memos", "review", "actions", "all"}) {
    s.list().pick_sidebar(key);
    same(std::string("the sidebar's ") + key);
  }
  // A narrower list: the long title takes two lines.
  PUT(s.g().find<App>(), sidebar_width, qreal(300));
  s.list().follow_width();
  same("a narrower list");
  EXPECT_EQ(none.reset.count(), 0);
}

// Many days, two of them with the same heading in different years, some
// recordings undated: the rows keep the library's sections over typing
// that narrows and widens the list.
TEST(ListRows, HeadingsAndSearchesAsTheLibraryListsThem) {
  TempDir source;
  const char* days[] = {"2026-03-04", "2026-03-04", "2026-03-03", "2025-11-20", "2020-03-04", "2020-03-04", "2020-03-02"};
  const char* titles[] = {"Weekly sync", "Bank call", "Weekly review", "Garden ideas", "Sync on the bank", "Weekly plan"};
  int n = 0;
  for (const char* day : days)
    for (int hour = 9; hour < 12; ++hour, ++n) {
      std::string digits(day);
      std::erase(digits, '-');
      std::string id = fmt::format("{}-{:02}0000", digits, hour);
      spit(source.path() / id / "meta.json",
           fmt::format(R"({{"id": "{}", "title": "{} {}", "recorded_at": "{}T{:02}:00:00+01:00", "duration": 600,
               "source": "file", "status": "done", "kind": "conversation"}})",
                       id, titles[n % 6], n, day, hour));
    }
  for (const char* id : {"undated-a", "undated-b"})
    spit(source.path() / id / "meta.json",
         fmt::format(R"({{"id": "{}", "title": "Weekly undated", "status": "done", "kind": "conversation"}})", id));
  Shell s(false, "{}", source.path());
  RowList* rows = s.g().find<App>()->rows;
  ASSERT_GT(rows->count(), 20);
  for (const char* typed : {"", "w", "we", "wee", "weekly", "weekly ", "weekly u", "week", "", "b", "ba", "bank", "", "sync",
                            "sync on", "zzz", "s", ""}) {
    s.list().search(typed);
    EXPECT_EQ(listing(rows_of(rows)), listing(s)) << "typing \"" << typed << "\"";
  }
}

// Start-up's two passes: rows, selection and the open note's turns end as a
// full read gives them, over typing, a selection and a reload.
TEST(ListRows, ATwoPassReadEndsAsAFullReadDoes) {
  Shell full;
  auto made = startup::make_controller(full.library(), Prefs::load(), false, library_read::start(full.library(), kEvery));
  ASSERT_TRUE(made);
  Controller& two = **made;
  two.library_read.read_rest();  // past the first frame
  ListPresenter& list = two.presenter<ListPresenter>();
  auto rows = [](Controller& c) { return rows_of(c.g().find<App>()->rows); };
  auto same = [&](const std::string& after) {
    EXPECT_EQ(rows(two), rows(full.c())) << after;
    EXPECT_EQ(two.view.read()->selected, full.c().view.read()->selected) << after;
    EXPECT_EQ(two.g().find<App>()->rows_height, full.g().find<App>()->rows_height) << after;
  };
  auto type = [&](const char* text) {
    list.search(text);
    full.list().search(text);
  };
  same("the first pass");
  // A title is found before the texts are in; words said only after.
  type("planning");
  same("a title searched before the texts");
  type("nearly ready");
  EXPECT_TRUE(rows(two).empty());
  EXPECT_FALSE(rows(full.c()).empty());
  two.library_read.read_texts();
  two.library_read.wait_for_texts();
  two.show();
  same("the texts in, the search run again");
  for (const char* typed : {"n", "ne", "nearly", "bartholomew", "", "friday", "zzz", ""}) {
    type(typed);
    same(std::string("typing \"") + typed + "\"");
  }
  list.select(kMeeting);
  full.list().select(kMeeting);
  same("a selection");
  auto holds = [](Controller& c) {
    std::vector<std::string> out;
    for (const Recording& r : c.view.read()->recordings)
      if (r.transcript && !r.transcript->turns.empty()) out.push_back(r.meta.id);
    return out;
  };
  EXPECT_EQ(holds(two), std::vector<std::string>{kMeeting});  // only the open note's turns
  EXPECT_EQ(holds(full.c()), std::vector<std::string>{kMeeting});
  auto whole_notes = [](Controller& c) {
    std::vector<std::string> out;
    for (const Recording& r : c.view.read()->recordings)
      if (r.note && !r.note_left_out) out.push_back(r.meta.id);
    return out;
  };
  EXPECT_EQ(whole_notes(two), std::vector<std::string>{kMeeting});  // and only its note whole
  EXPECT_EQ(whole_notes(full.c()), std::vector<std::string>{kMeeting});
  // The turns follow the selection over a tick and a reload of the open note.
  list.select(kMemo);
  EXPECT_TRUE(holds(two).empty());
  list.select(kMeeting);
  edits::tick(two, kMeeting, "a1", true);
  two.show();
  EXPECT_EQ(holds(two), std::vector<std::string>{kMeeting}) << "after a tick";
  edits::tick(two, kMeeting, "a1", false);
  two.reload(kMeeting);
  two.show();
  EXPECT_EQ(holds(two), std::vector<std::string>{kMeeting}) << "after a reload";
  EXPECT_EQ(whole_notes(two), std::vector<std::string>{kMeeting}) << "after a reload";
  list.library_changed();
  full.list().library_changed();
  same("a reload");
  EXPECT_EQ(holds(two), std::vector<std::string>{kMeeting});
  EXPECT_EQ(whole_notes(two), std::vector<std::string>{kMeeting});
}

// A start from main draws the list on its first frame and holds the open
// note back (nothing of it made, no audio opened, no keyring asked); the first frame's
// read_rest makes it, turns and all, as a start that read everything.
TEST(ListRows, TheOpenNoteComesWithTheFrameAfterTheFirst) {
  Shell full;
  full.list().select(kMeeting);
  auto made = startup::make_controller(full.library(), Prefs::load(), false, library_read::start(full.library(), kEvery));
  ASSERT_TRUE(made);
  Controller& two = **made;
  two.presenter<ListPresenter>().select(kMeeting);
  auto turns = [](Controller& c) {
    std::vector<TurnRow> out;
    RowList* rows = c.g().find<Note>()->turns;
    for (int i = 0; i < rows->count(); ++i) out.push_back(rows->row<TurnRow>(i));
    return out;
  };
  auto items = [](Controller& c) {
    std::vector<NoteItem> out;
    RowList* rows = c.g().find<Note>()->items;
    for (int i = 0; i < rows->count(); ++i) out.push_back(rows->row<NoteItem>(i));
    return out;
  };
  // The first frame draws the list; the open note waits for the next one.
  ASSERT_FALSE(turns(full.c()).empty());
  ASSERT_FALSE(items(full.c()).empty());
  EXPECT_EQ(full.g().find<Note>()->state, int(NoteState::Note));
  EXPECT_EQ(two.g().find<Note>()->state, int(NoteState::Held));
  EXPECT_EQ(rows_of(two.g().find<App>()->rows), rows_of(full.g().find<App>()->rows));
  EXPECT_TRUE(turns(two).empty());
  EXPECT_TRUE(items(two).empty());
  EXPECT_EQ(two.g().find<Note>()->title, "");
  EXPECT_FALSE(two.note.read()->player.audio_path);
  EXPECT_FALSE(two.importers.read()->pocket_key_asked());  // no keyring before the first frame

  two.library_read.read_rest();
  EXPECT_TRUE(two.importers.read()->pocket_key_asked());
  EXPECT_EQ(two.g().find<Note>()->state, int(NoteState::Note));
  EXPECT_EQ(two.g().find<Note>()->title, full.g().find<Note>()->title);
  EXPECT_EQ(turns(two), turns(full.c()));
  EXPECT_EQ(two.g().find<Note>()->transcript_empty_text, "");
  EXPECT_EQ(two.g().find<Note>()->transcript_height, full.g().find<Note>()->transcript_height);
  EXPECT_EQ(items(two), items(full.c()));
  EXPECT_EQ(two.note.read()->player.turns, full.c().note.read()->player.turns);
  EXPECT_EQ(two.note.read()->player.length, full.c().note.read()->player.length);

  // Past the first frame every note's transcript reads as on a start that held them.
  two.library_read.wait_for_texts();
  std::vector<std::string> ids;
  for (const Recording& r : two.view.read()->recordings) ids.push_back(r.meta.id);
  for (const auto& id : ids) {
    two.presenter<ListPresenter>().select(id);
    full.list().select(id);
    EXPECT_EQ(two.g().find<Note>()->transcript_empty_text, full.g().find<Note>()->transcript_empty_text) << id;
    EXPECT_EQ(turns(two), turns(full.c())) << id;
  }
}

// A start that drew from the newest folders only: once the others are read,
// rows, counts and selection are a full read's, and what waited for every
// folder runs then, once.
TEST(ListRows, TheFoldersReadAfterTheFirstFrameEndAsAFullRead) {
  // The newest folders hold a memo and a recording filed in Work; an older
  // memo, filed too, comes with the rest.
  TempDir source;
  std::filesystem::copy(std::filesystem::path(KAVRO_SOURCE_DIR) / "tests/app/fixtures/library", source.path(),
                        std::filesystem::copy_options::recursive);
  source.write("20261120-150000/meta.json", R"({"id":"20261120-150000","title":"An older memo",
    "recorded_at":"2026-11-20T15:00:00+01:00","duration":60,"source":"iphone","status":"done","kind":"memo"})");
  source.write("20261120-150000/state.json", R"({"folder":"Work","filed_by":"hand"})");
  Shell full(false, "{}", source.path());
  auto split = library::split_newest(full.library(), 4);
  ASSERT_EQ(split.first.size(), 4u);
  ASSERT_EQ(split.later.size(), 1u);
  auto made = startup::make_controller(full.library(), Prefs::load(), false, library_read::start(full.library(), 4));
  ASSERT_TRUE(made);
  Controller& two = **made;
  LibraryRead& read = two.library_read;
  int ran = 0;
  read.when_read([&] { ++ran; });
  auto rows = [](Controller& c) { return rows_of(c.g().find<App>()->rows); };
  EXPECT_EQ(two.view.read()->recordings.size(), 4u);
  EXPECT_TRUE(read.reading());
  EXPECT_EQ(ran, 0);
  // Until every folder is in, the sidebar shows no count at all.
  auto counts = [](Controller& c) {
    App* app = c.g().find<App>();
    std::vector<int> out{app->memo_count, app->action_count, app->review_count, app->queue_count};
    for (int i = 0; i < app->folders->count(); ++i) out.push_back(app->folders->row<FolderItem>(i).count);
    return out;
  };
  for (int n : counts(two)) EXPECT_EQ(n, 0) << "the first refresh";
  two.show();
  for (int n : counts(two)) EXPECT_EQ(n, 0);
  ASSERT_GT(full.g().find<App>()->memo_count, 0);
  read.read_rest();
  read.wait_for_texts();
  two.show();
  QCoreApplication::processEvents();
  EXPECT_FALSE(read.reading());
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(rows(two), rows(full.c()));
  EXPECT_EQ(two.view.read()->selected, full.c().view.read()->selected);
  EXPECT_EQ(counts(two), counts(full.c()));
  EXPECT_EQ(two.g().find<App>()->rows_height, full.g().find<App>()->rows_height);
  read.when_read([&] { ++ran; });
  EXPECT_EQ(ran, 2);  // nothing left to wait for: at once
  for (const char* typed : {"planning", "nearly ready", ""}) {
    two.presenter<ListPresenter>().search(typed);
    full.list().search(typed);
    EXPECT_EQ(rows(two), rows(full.c())) << typed;
  }
}

// What the user does while the other folders are read (a tick, the choice
// of another recording) is still there once they are merged in, in memory,
// on the rows and on disk, and the list is then a full read's.
TEST(ListRows, AnEditMadeWhileTheOtherFoldersAreReadIsKept) {
  Shell full;
  auto made = startup::make_controller(full.library(), Prefs::load(), false, library_read::start(full.library(), 3));
  ASSERT_TRUE(made);
  Controller& two = **made;
  ASSERT_EQ(two.view.read()->recordings.size(), 3u);
  ASSERT_TRUE(two.view.read()->find(kMeeting));
  ASSERT_FALSE(two.view.read()->find(kMemo));
  const std::string chosen = kWaiting;
  ASSERT_NE(two.view.read()->selected, chosen);
  two.library_read.read_rest();  // the other folders' read runs
  ASSERT_TRUE(two.library_read.reading());
  ASSERT_TRUE(edits::tick(two, kMeeting, "a1", true));
  two.presenter<ListPresenter>().pick_sidebar("queue");
  two.presenter<ListPresenter>().select(chosen);
  two.library_read.take_rest();
  two.show();
  {
    auto v = two.view.read();
    ASSERT_EQ(v->recordings.size(), full.c().view.read()->recordings.size());
    ASSERT_TRUE(v->find(kMemo));
    EXPECT_TRUE(v->find(kMeeting)->state->actions_done.contains("a1"));
    EXPECT_EQ(v->selected, chosen);
  }
  full.c().reload(kMeeting);
  EXPECT_TRUE(full.c().view.read()->find(kMeeting)->state->actions_done.contains("a1"));  // written
  full.list().pick_sidebar("queue");
  full.list().select(chosen);
  EXPECT_EQ(rows_of(two.g().find<App>()->rows), rows_of(full.g().find<App>()->rows));
}

TEST(ListRows, ARefreshAnnouncesOnlyRowsThatChanged) {
  Shell s;
  RowList* rows = s.g().find<App>()->rows;
  s.list().pick_sidebar("queue");
  auto ids = s.row_ids();
  ASSERT_EQ(ids, (std::vector<std::string>{kRunning, kWaiting}));
  for (int i = 0; i < rows->count(); ++i) (void)rows->get(i);
  {
    Announced spy(rows);
    s.c().show();
    s.list().search("");
    s.list().select(kRunning);
    s.list().select(kRunning);
    EXPECT_EQ(spy.count(), 0);
  }
  // The waiting recording is renamed: its one row changes, in place.
  Announced spy(rows);
  change_waiting(s, "Weekly sync, moved to Friday", "waiting");
  EXPECT_EQ(spy.inserted.count() + spy.removed.count() + spy.reset.count(), 0);
  ASSERT_EQ(spy.changed.count(), 1);
  int changed = spy.changed.at(0).at(0).value<QModelIndex>().row();
  EXPECT_EQ(rows->row<ListRow>(changed).id.toStdString(), kWaiting);
  EXPECT_EQ(rows->row<ListRow>(changed).title, "Weekly sync, moved to Friday");
}

// Past midnight the day headings are made again: on a refresh with nothing
// changed, and on one whose only change is a noted reload of a recording.
TEST(ListRows, TheDayHeadingsFollowTheClockPastMidnight) {
  Shell s;
  RowList* rows = s.g().find<App>()->rows;
  // With no note open a refresh reads nothing again: its changes are the
  // ones noted.
  s.list().select(std::nullopt);
  moment::Date today{2026, 12, 30};
  s.list().today = [&] { return today; };
  auto first_heading = [&] { return listing(rows_of(rows)).at(0); };
  s.c().show();
  EXPECT_EQ(listing(rows_of(rows)), listing(s, today));
  EXPECT_EQ(first_heading(), "h:Today");
  // Past midnight, a refresh with nothing changed.
  today = moment::add_days(today, 1);
  s.c().show();
  EXPECT_EQ(listing(rows_of(rows)), listing(s, today));
  EXPECT_EQ(first_heading(), "h:Yesterday");
  // Past the next, a refresh whose one change is a noted reload.
  today = moment::add_days(today, 1);
  change_waiting(s, "Weekly sync, moved to Friday", "waiting");
  EXPECT_EQ(listing(rows_of(rows)), listing(s, today));
  EXPECT_EQ(first_heading(), "h:" + library::day({2026, 12, 30}, today));
}

TEST(ListRows, ARowNeverReadIsMadeFreshWithoutAnnouncing) {
  Shell s;
  RowList* rows = s.g().find<App>()->rows;
  s.list().pick_sidebar("queue");
  Announced spy(rows);
  change_waiting(s, "Weekly sync, moved to Friday", "waiting");
  // Nothing had read the row: nothing to announce, and it reads as it is now.
  EXPECT_EQ(spy.count(), 0);
  bool found = false;
  for (const ListRow& r : rows_of(rows))
    if (r.id.toStdString() == kWaiting) {
      found = true;
      EXPECT_EQ(r.title, "Weekly sync, moved to Friday");
    }
  EXPECT_TRUE(found);
}

TEST(ListRows, HeightsByTitleLinesAndTone) {
  struct Case {
    bool two_lines;
    int tone;
    double height;
  };
  const Case cases[] = {
      {false, 0, 53}, {false, 1, 73}, {false, 2, 73}, {false, 3, 77}, {false, 4, 53}, {false, -1, 53},
      {true, 0, 70},  {true, 1, 90},  {true, 2, 90},  {true, 3, 94},
  };
  for (const Case& k : cases)
    EXPECT_EQ(ListPresenter::row_height(k.two_lines, k.tone), k.height) << k.two_lines << " tone " << k.tone;
  EXPECT_EQ(ListPresenter::title_width(340), 300);
  EXPECT_EQ(ListPresenter::title_width(20), 0);

  Shell s;
  const std::string one = "Weekly sync";
  const std::string two = "Planning the spring release with the whole team and everyone who asked to join in";
  EXPECT_FALSE(s.list().two_lines(one, 300));
  EXPECT_TRUE(s.list().two_lines(two, 300));
  EXPECT_FALSE(s.list().two_lines(two, 2000));
  EXPECT_TRUE(s.list().two_lines(two, 300));
  // Every row of the list carries its height at the list's width.
  double width = ListPresenter::title_width(list_width(s));
  for (const ListRow& r : rows_of(s.g().find<App>()->rows)) {
    if (r.heading)
      EXPECT_EQ(r.height, ListPresenter::kHeadingHeight) << r.title.toStdString();
    else
      EXPECT_EQ(r.height, ListPresenter::row_height(s.list().two_lines(r.title.toStdString(), width), r.tone))
          << r.id.toStdString();
  }
}

// The presenter's count of title lines is the one the row's title text
// lays out, across titles and widths, near the edge too.
TEST(ListRows, TitleLinesAgreeWithTheDrawnText) {
  Shell s;
  const char* titles[] = {"Weekly sync", "Planning the spring release", "Call with the bank about the mortgage",
                          "Ideas for the garden, the shed and the fence", "Zoé’s onboarding — week two",
                          "Budget for the next quarter 2027", "WWWWWWWWWWWWWWWWWWWWWWWW", "a"};
  int disagree = 0, two = 0;
  for (const char* title : titles)
    for (double width = 80; width <= 400; width += 3.5) {
      int lines = Metrics::line_count(title, "Inter", 14, 600, width);
      bool ours = s.list().two_lines(title, width);
      two += ours;
      if (ours != (lines > 1)) {
        ++disagree;
        ADD_FAILURE() << "\"" << title << "\" at " << width << ": " << lines << " lines drawn";
      }
    }
  EXPECT_EQ(disagree, 0);
  EXPECT_GT(two, 0);
}
