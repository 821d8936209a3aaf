// The add sheet over a fixture home with Voice Memos: what AddData shows,
// ticking, showing all, running and choosing files, the folder's problems,
// and the sheet in the shown window: clicks, and files dropped over it.
#include <QMimeData>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>

#include <chrono>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "app/model/add_sheet.h"
#include "core/meta.h"
#include "core/moment.h"
#include "tests/app/support/app_fixture.h"
#include "tests/support/memos_fixture.h"

namespace fs = std::filesystem;

namespace {

// A Shell whose data home holds Sound Recorder's folder.
struct AddSheet {
  // Declared first because the paths below are built from its directory. HOME is changed once the
  // Shell is built and put back before the Shell is destroyed.
  Shell s;
  std::string saved_home = std::getenv("HOME") ? std::getenv("HOME") : "";
  fs::path home = s.dir() / "user";
  fs::path memos = s.dir() / "xdg/org.gnome.SoundRecorder";

  AddSheet() { ::setenv("HOME", home.c_str(), 1); }
  ~AddSheet() { ::setenv("HOME", saved_home.c_str(), 1); }
  AddData* d() { return s.g().find<AddData>(); }
  // Opens the sheet, and lets the database read it started come in.
  void open() {
    s.sheets().open_add();
    // Up to 500 waits of 10 ms, so about 5 seconds. qWait runs the event loop meanwhile, which a
    // plain sleep would not.
    for (int i = 0; i < 500 && waiting(); ++i) QTest::qWait(10);
    EXPECT_FALSE(waiting());
  }
  // Also false when no sheet, or another kind of sheet, is open, so the wait in open() ends then
  // too.
  bool waiting() {
    auto v = s.c().view.read();
    auto* add = v->screens.sheet ? std::get_if<Sheet::Add>(&v->screens.sheet->value) : nullptr;
    return add && add->waiting;
  }
  // A memo file named by its stamp; an empty one has no audio here.
  fs::path memo(const std::string& stamp, bool local = true) {
    fs::path p = memos / (stamp + ".m4a");
    spit(p, local ? "audio" : "");
    return p;
  }
  // Call it once per folder: a second "create table" would fail and sqlite3_exec would stop there,
  // adding no rows. The folder must exist already, since SQLite creates the file but not its
  // folder. Names go into the SQL as they are, so they must hold no quote.
  void lengths(const std::vector<std::pair<std::string, double>>& rows) {
    sqlite3* db = nullptr;
    // A failed ASSERT leaves this helper only; the test that called it goes on.
    ASSERT_EQ(sqlite3_open((memos / "CloudRecordings.db").c_str(), &db), SQLITE_OK);
    std::string q = "create table ZCLOUDRECORDING (ZPATH, ZDATE, ZDURATION);";
    // Every row gets the same date: 757414800 s after 2001 is Wed 1 Jan 2025, 09:00 UTC.
    for (auto& [name, len] : rows) q += fmt::format("insert into ZCLOUDRECORDING values ('{}', 757414800, {});", name, len);
    sqlite3_exec(db, q.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  // One text per row: "x" if ticked or "-" if not, then "c" if the audio is not here, the date and
  // the detail. An empty detail still leaves its space, so the expected texts can end in one.
  std::vector<std::string> rows() {
    std::vector<std::string> out;
    for (int i = 0; i < d()->memos->rowCount(); ++i) {
      auto r = d()->memos->row<MemoRow>(i);
      out.push_back(fmt::format("{}{} {} {}", r.picked ? "x" : "-", r.local ? "" : "c", r.when.toStdString(),
                                r.detail.toStdString()));
    }
    return out;
  }
  std::string today(const char* time) {
    auto n = moment::now();
    return fmt::format("{:04}{:02}{:02} {}", n.date.year, n.date.month, n.date.day, time);
  }
  std::string yesterday(const char* time) {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    // Counting back from noon lands on the day before even when the clocks change: 24 hours
    // earlier is then 11:00 or 13:00, still yesterday. An isdst of -1 lets mktime find out whether
    // summer time applies.
    t.tm_hour = 12, t.tm_min = t.tm_sec = 0, t.tm_isdst = -1;
    std::time_t noon = std::mktime(&t) - 24 * 3600;
    localtime_r(&noon, &t);
    return fmt::format("{:04}{:02}{:02} {}", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, time);
  }
  // Sources of the recordings in line, oldest queued first.
  std::map<std::string, Json> queued() {
    // Keyed by source path, so it iterates in path order and two recordings of one source count
    // once. The value is the stored duration, null when there is none.
    std::map<std::string, Json> out;
    for (const auto& e : fs::directory_iterator(s.library())) {
      Json m = meta::read(e.path());
      if ((m.value("source", "") == "file" || m.value("source", "") == "iphone") && m["source_path"].is_string()) out[m["source_path"].get<std::string>()] = m.value("duration", Json());
    }
    return out;
  }
};

// Every item of that name under `under`, depth first.
void named(QQuickItem* under, const QString& name, std::vector<QQuickItem*>& out) {
  if (!under) return;
  if (under->objectName() == name) out.push_back(under);
  for (auto* child : under->childItems()) named(child, name, out);
}
std::vector<QQuickItem*> named(QQuickWindow* w, const QString& name) {
  std::vector<QQuickItem*> out;
  named(w->contentItem(), name, out);
  // y() is relative to an item's parent, so this is top to bottom order just for items that share
  // one parent.
  std::sort(out.begin(), out.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
  return out;
}
// In scene coordinates, which are what mouse clicks and drag events sent to the window expect.
QPoint centre(QQuickItem* item) { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint(); }

void settle(QQuickWindow* w);
// Shows the window and waits for a frame, so the sheet is laid out.
QQuickWindow* shown(Shell& s) {
  QQuickWindow* w = s.c().app->window();
  w->show();
  // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
  EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
  settle(w);
  return w;
}
void settle(QQuickWindow* w) {
  // The spy is in place before the update is asked for, so the frame can't slip by unseen. When no
  // frame comes, the wait gives up after half a second without failing the test.
  QSignalSpy drawn(w, &QQuickWindow::frameSwapped);
  w->contentItem()->update();
  drawn.wait(500);
}

}  // namespace

TEST(AddSheet, ListsFiveMemosThenAllAndTicksTodaysNewest) {
  AddSheet a;
  ::setenv("TZ", "Europe/Paris", 1);
  ::tzset();
  for (int i = 1; i <= 6; ++i) a.memo(fmt::format("2025010{} 10000{}", i, i));
  // The last second of today keeps this memo the newest at whatever hour the test runs.
  a.memo(a.today("235959"));
  // The helper's date, 09:00 UTC, is 10:00 in Paris, the hour in the file's name. That is why the
  // time zone is fixed above.
  a.lengths({{"20250101 100001.m4a", 45.5}});
  a.open();
  EXPECT_EQ(a.s.g().find<Sheets>()->current, "add");
  EXPECT_TRUE(a.d()->memos_available);
  EXPECT_EQ(a.d()->access, 0);
  // Seven memos: five are listed and 7 - 5 = 2 are left for the label.
  ASSERT_EQ(a.rows().size(), 5u);
  EXPECT_THAT(a.rows()[0], ::testing::StartsWith("x "));
  EXPECT_EQ(a.rows()[1], "- Mon 6 Jan 2025 · 10:00 ");
  EXPECT_EQ(a.d()->show_all_label, "Show 2 older recordings");
  EXPECT_EQ(a.d()->run_label, "Process 1 recording");
  EXPECT_TRUE(a.d()->can_run);
  emit a.d()->show_all();
  EXPECT_EQ(a.rows().size(), 7u);
  // The oldest memo comes last, and its 45.5 s are shown rounded up to 46 s.
  EXPECT_THAT(a.rows()[6], ::testing::EndsWith(" 1 Jan 2025 · 10:00 46 s"));
  EXPECT_EQ(a.d()->show_all_label, "");
  EXPECT_TRUE(a.d()->showing_all);
}

TEST(AddSheet, TicksTheNewestOnlyWhenItIsFromToday) {
  AddSheet a;
  // One second before midnight: recent, but not from today, so it must stay unticked.
  a.memo(a.yesterday("235959"));
  a.memo(a.yesterday("080000"));
  a.open();
  EXPECT_EQ(a.d()->run_label, "Process");
  EXPECT_THAT(a.rows()[0], ::testing::StartsWith("- "));

  // Today is 6 March 2026 in these cases. The month case shares its day number and the year case
  // its day and month, so a comparison of part of the date would tick them wrongly.
  struct Case {
    const char* what;
    voice_memos::When when;
    bool local, picked;
  } cases[] = {
      {"today", {2026, 3, 6, 9}, true, true},
      {"yesterday", {2026, 3, 5, 23, 59, 59}, true, false},
      {"a month before", {2026, 2, 6, 9}, true, false},
      {"a year before", {2025, 3, 6, 9}, true, false},
      {"today, only in iCloud", {2026, 3, 6, 9}, false, false},
  };
  for (const auto& c : cases) {
    // The second memo is from today and on this computer in all the cases, yet it is never
    // expected: when the first in the list does not qualify, the tick does not pass on to the
    // next.
    std::vector<VoiceMemo> memos{{std::nullopt, "/memos/newest.m4a", 1, c.when, c.local, true, ""},
                                 {std::nullopt, "/memos/older.m4a", 1, {2026, 3, 6, 8}, true, true, ""}};
    EXPECT_EQ(add_sheet::picked_first(memos, 2026, 3, 6),
              c.picked ? std::set<fs::path>{"/memos/newest.m4a"} : std::set<fs::path>{})
        << c.what;
  }
}

TEST(AddSheet, TicksOnlyMemosOnThisComputer) {
  AddSheet a;
  a.memo("20250102 100000");
  a.memo("20250101 100000", false);
  a.open();
  EXPECT_EQ(a.d()->run_label, "Process");  // the newest is not from today
  EXPECT_FALSE(a.d()->can_run);
  emit a.d()->toggle(1);  // only in iCloud
  // There are two rows, so 7 and -1 are out of range and must be ignored.
  emit a.d()->toggle(7);
  emit a.d()->toggle(-1);
  EXPECT_THAT(a.rows(), ::testing::ElementsAre("- Thu 2 Jan 2025 · 10:00 ",
                                               "-c Wed 1 Jan 2025 · 10:00 the file is empty"));
  // The same row twice: the first toggle ticks it, the second takes the tick away.
  emit a.d()->toggle(0);
  EXPECT_EQ(a.d()->run_label, "Process 1 recording");
  emit a.d()->toggle(0);
  EXPECT_EQ(a.d()->run_label, "Process");
}

// What the intake would not take is not offered: a link to a device, a
// FIFO and a folder named as audio show greyed with their reason, are not
// ticked as today's newest, do not tick, and never go in line.
TEST(AddSheet, OnlyRegularFilesAreOfferedTheOthersGreyedWithTheirReason) {
  AddSheet a;
  a.memo(a.today("080000"));
  // Reading this device would never reach an end.
  fs::create_symlink("/dev/zero", a.memos / (a.today("090000") + " zero.wav"));
  // Opening a FIFO for reading normally blocks until something opens it for writing, so a list
  // that opened its files would hang here.
  ASSERT_EQ(::mkfifo((a.memos / (a.today("100000") + " pipe.m4a")).c_str(), 0644), 0);
  fs::create_directories(a.memos / (a.today("110000") + " folder.ogg"));
  a.open();
  auto rows = a.rows();
  // Newest first: the folder of 11:00, the pipe of 10:00 and the link of 09:00 are rows 0 to 2,
  // and the regular file of 08:00 is row 3.
  ASSERT_EQ(rows.size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_THAT(rows[std::size_t(i)], ::testing::StartsWith("-c ")) << rows[std::size_t(i)];
  for (int i = 0; i < 3; ++i) EXPECT_THAT(rows[std::size_t(i)], ::testing::EndsWith(" not a regular file"));
  EXPECT_EQ(a.d()->run_label, "Process");  // the newest is no file to take
  for (int i = 0; i < 3; ++i) emit a.d()->toggle(i);
  EXPECT_EQ(a.d()->run_label, "Process");
  emit a.d()->toggle(3);
  EXPECT_EQ(a.d()->run_label, "Process 1 recording");
  emit a.d()->run();
  auto q = a.queued();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_TRUE(q.contains(fs::canonical(a.memos / (a.today("080000") + ".m4a")).string()));
}

// The sheet opens at once, whatever the database is; the database's dates
// and lengths come in once it is read, the user's ticks kept.
TEST(AddSheet, OpensWithoutWaitingForTheDatabaseAndTakesItsRowsWhenRead) {
  AddSheet a;
  ::setenv("TZ", "Europe/Paris", 1);
  ::tzset();
  a.memo("20250101 100001");
  a.memo("20250102 100002");
  // 757504800 s after 2001: Thu 2 Jan 2025, 10:00 UTC.
  memos_fixture::sql(a.memos / "CloudRecordings.db",
                     "create table ZCLOUDRECORDING (ZPATH, ZDATE, ZDURATION);"
                     "insert into ZCLOUDRECORDING values ('20250101 100001.m4a', 757504800, 45.5);");
  auto began = std::chrono::steady_clock::now();
  a.s.sheets().open_add();
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(500));
  ASSERT_TRUE(a.waiting());
  // Until the database is read, the dates come from the file names and there are no lengths.
  EXPECT_EQ(a.rows(), (std::vector<std::string>{"- Thu 2 Jan 2025 · 10:00 ", "- Wed 1 Jan 2025 · 10:00 "}));
  // Ticks the memo named 20250101 100001, which is in row 1 for now.
  emit a.d()->toggle(1);
  for (int i = 0; i < 500 && a.waiting(); ++i) QTest::qWait(10);
  ASSERT_FALSE(a.waiting());
  // The database dates that memo 10:00 UTC on 2 January, 11:00 in Paris, so it moves above the
  // other one. The tick has to follow the memo to row 0 and not stay with the row number.
  EXPECT_EQ(a.rows(), (std::vector<std::string>{"x Thu 2 Jan 2025 · 11:00 46 s", "- Thu 2 Jan 2025 · 10:00 "}));

  // A FIFO for a database never holds the sheet: it is left out.
  emit a.d()->cancel();
  fs::remove(a.memos / "CloudRecordings.db");
  ASSERT_EQ(::mkfifo((a.memos / "CloudRecordings.db").c_str(), 0644), 0);
  ::testing::internal::CaptureStderr();
  // open() also checks that the waiting ends, so a read stuck on the FIFO would fail here after
  // about 5 seconds.
  a.open();
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, ::testing::HasSubstr("CloudRecordings.db: it is not a regular file"));
  // Back to the dates in the names, and the tick made before cancel() is gone.
  EXPECT_EQ(a.rows(), (std::vector<std::string>{"- Thu 2 Jan 2025 · 10:00 ", "- Wed 1 Jan 2025 · 10:00 "}));
}

TEST(AddSheet, RunQueuesTheTickedOldestFirstWithTheirLengths) {
  AddSheet a;
  auto p1 = a.memo("20250101 100000"), p2 = a.memo("20250102 100000"), p3 = a.memo("20250103 100000");
  a.memo("20250104 100000");
  a.lengths({{"20250101 100000.m4a", 12.34}});
  a.open();
  // Row 0 is the memo of 4 January. Rows 3, 2 and 1 are those of 1, 2 and 3 January, ticked here
  // from the oldest on.
  emit a.d()->toggle(3);
  emit a.d()->toggle(2);
  emit a.d()->toggle(1);
  EXPECT_EQ(a.d()->run_label, "Process 3 recordings");
  emit a.d()->run();
  EXPECT_EQ(a.s.g().find<Sheets>()->current, "");
  auto q = a.queued();
  // Has to come before the lookups below: operator[] adds a missing key with a null value, which
  // would pass the is_null check.
  ASSERT_EQ(q.size(), 3u);
  // The database's 12.34 s are kept to a tenth of a second.
  EXPECT_EQ(q[fs::canonical(p1).string()], 12.3);
  EXPECT_TRUE(q[fs::canonical(p2).string()].is_null());
  EXPECT_TRUE(q.contains(fs::canonical(p3).string()));
  // Opened again, the queued memos are in the library and not listed.
  a.open();
  // Four memos less the three in line leaves the one of 4 January.
  EXPECT_EQ(a.rows().size(), 1u);
  emit a.d()->run();  // nothing ticked: the sheet closes, nothing queued
  EXPECT_EQ(a.s.g().find<Sheets>()->current, "");
  EXPECT_EQ(a.queued().size(), 3u);
}

TEST(AddSheet, ChosenFilesOfOtherKindsAreDropped) {
  AddSheet a;
  spit(a.s.dir() / "pick/a.M4A", "x");
  spit(a.s.dir() / "pick/b.txt", "x");
  std::vector<std::string> chosen;
  // Captures by reference, so each later assignment to chosen is what the next choose_file() gets.
  a.s.add().choose_files = [&] { return chosen; };
  a.open();
  emit a.d()->choose_file();  // cancelled
  EXPECT_EQ(a.s.g().find<Sheets>()->current, "add");
  // With no audio file among those chosen nothing goes in line, and the sheet stays open as it
  // does after a cancel.
  chosen = {(a.s.dir() / "pick/b.txt").string()};
  emit a.d()->choose_file();
  EXPECT_EQ(a.s.g().find<Sheets>()->current, "add");
  // An empty KAVRO_SNAPSHOT is not snapshot mode: the files go in line.
  ::setenv("KAVRO_SNAPSHOT", "", 1);
  // The capital M4A counts as audio, so one of the two goes in line and the sheet closes.
  chosen = {(a.s.dir() / "pick/a.M4A").string(), (a.s.dir() / "pick/b.txt").string()};
  emit a.d()->choose_file();
  ::unsetenv("KAVRO_SNAPSHOT");
  EXPECT_EQ(a.s.g().find<Sheets>()->current, "");
  EXPECT_EQ(a.queued().size(), 1u);
}

TEST(AddSheet, SnapshotModeClosesTheSheetAndQueuesNothing) {
  // AddSheet builds its Shell without this flag, so the test makes its own and sets HOME by hand.
  Shell s(true);
  std::string saved = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("HOME", (s.dir() / "user").c_str(), 1);
  fs::path memo = s.dir() / "user/Library/Group Containers/group.com.apple.VoiceMemos.shared/Recordings/20250101 100000.m4a";
  spit(memo, "audio");
  // The chosen file exists and is of an audio kind, so it is the mode that must keep it out of
  // line.
  s.add().choose_files = [&] { return std::vector<std::string>{memo.string()}; };
  s.sheets().open_add();
  emit s.g().find<AddData>()->toggle(0);
  emit s.g().find<AddData>()->run();
  EXPECT_EQ(s.g().find<Sheets>()->current, "");
  s.sheets().open_add();
  emit s.g().find<AddData>()->choose_file();
  EXPECT_EQ(s.g().find<Sheets>()->current, "");
  for (const auto& e : fs::directory_iterator(s.library()))
    EXPECT_NE(meta::read(e.path()).value("source_path", Json()), Json(fs::canonical(memo).string())) << e.path();
  ::setenv("HOME", saved.c_str(), 1);
}

TEST(AddSheet, TellsAMissingUnreadableOrEmptyFolderAndNamesIt) {
  AddSheet a;
  testing::internal::CaptureStderr();
  emit a.s.g().find<App>()->add_recording();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(a.s.g().find<Sheets>()->current, "add");
  // access is 2 when the folder is missing, 1 when what is there can't be listed, and 0 when it
  // can.
  EXPECT_EQ(a.d()->access, 2);
  EXPECT_TRUE(a.d()->memos_available);
  emit a.d()->cancel();
  // A plain file can't be listed as a folder even by root, whom removed permissions would not
  // stop.
  spit(a.memos, "not a folder");
  a.open();
  EXPECT_EQ(a.d()->access, 1);
  EXPECT_EQ(a.d()->memos->rowCount(), 0);
  // The notices name the folder looked in; an empty one is said so.
  EXPECT_EQ(a.d()->memos_folder.toStdString(), a.memos.string());
  fs::remove(a.memos);
  fs::create_directories(a.memos);
  a.open();
  EXPECT_EQ(a.d()->access, 0);
  // An empty folder is no access problem: access stays 0 and this flag alone tells it.
  EXPECT_TRUE(a.d()->memos_empty);
  a.memo("20250101 100000");
  a.open();
  EXPECT_FALSE(a.d()->memos_empty);
}

TEST(AddSheet, ProcessAndShowAllLabels) {
  EXPECT_EQ(add_sheet::process_text(0), "Process");
  EXPECT_EQ(add_sheet::process_text(1), "Process 1 recording");
  EXPECT_EQ(add_sheet::process_text(3), "Process 3 recordings");
  EXPECT_EQ(add_sheet::show_all_label(5, false), "");
  // Five rows are listed at first, so 6 leaves 1, in the singular, and 8 leaves 3. With five or
  // fewer, or once all are shown, the label is empty.
  EXPECT_EQ(add_sheet::show_all_label(6, false), "Show 1 older recording");
  EXPECT_EQ(add_sheet::show_all_label(8, false), "Show 3 older recordings");
  EXPECT_EQ(add_sheet::show_all_label(8, true), "");
}

TEST(AddSheet, SevenMemosInTheShownSheetTickAndRun) {
  AddSheet a;
  for (int i = 1; i <= 7; ++i) a.memo(fmt::format("2025010{} 10000{}", i, i));
  QQuickWindow* w = shown(a.s);
  emit a.s.g().find<App>()->add_recording();
  // A frame has to pass before the lines are looked up, so that they exist and have their places.
  settle(w);
  auto lines = named(w, "memo_line");
  ASSERT_EQ(lines.size(), 5u);
  auto links = named(w, "show_all");
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0]->property("text").toString(), "Show 2 older recordings");
  ASSERT_EQ(named(w, "run").size(), 1u);
  QQuickItem* run = named(w, "run")[0];
  EXPECT_FALSE(named(w, "run")[0]->property("active").toBool());
  QTest::mouseClick(w, Qt::LeftButton, {}, centre(lines[0]));
  settle(w);
  // Compares the item pointers: a list rebuilt after the tick would have new items, and the clicks
  // and checks below would use stale ones.
  EXPECT_EQ(named(w, "memo_line"), lines);  // the lines stay, the tick shows
  EXPECT_TRUE(lines[0]->property("picked").toBool());
  EXPECT_EQ(a.d()->run_label, "Process 1 recording");
  EXPECT_TRUE(run->property("active").toBool());
  QTest::mouseClick(w, Qt::LeftButton, {}, centre(run));
  EXPECT_EQ(a.s.g().find<Sheets>()->current, "");
  auto q = a.queued();
  ASSERT_EQ(q.size(), 1u);
  // The first line is the newest memo, so clicking it must queue the one of 7 January.
  EXPECT_TRUE(q.contains(fs::canonical(a.memos / "20250107 100007.m4a").string()));
}

TEST(AddSheet, ATickAnnouncesOneChangedRowAndKeepsTheOthers) {
  AddSheet a;
  for (int i = 1; i <= 7; ++i) a.memo(fmt::format("2025010{} 10000{}", i, i));
  a.open();
  emit a.d()->show_all();
  ASSERT_EQ(a.d()->memos->rowCount(), 7);
  for (int i = 0; i < 7; ++i) (void)a.d()->memos->get(i);  // as a view reads them
  // The spies start after the sheet is open and fully listed, so they count the toggle's signals
  // alone.
  QSignalSpy changed(a.d()->memos, &QAbstractItemModel::dataChanged);
  QSignalSpy reset(a.d()->memos, &QAbstractItemModel::modelReset);
  QSignalSpy removed(a.d()->memos, &QAbstractItemModel::rowsRemoved);
  emit a.d()->toggle(4);
  // Either signal would mean that rows were thrown away, and a view would build their lines anew.
  EXPECT_EQ(reset.count() + removed.count(), 0);
  ASSERT_EQ(changed.count(), 1);
  // The first argument of dataChanged is the top left index of the changed range.
  EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 4);
  EXPECT_TRUE(a.d()->memos->row<MemoRow>(4).picked);
  EXPECT_EQ(a.rows().size(), 7u);
}

TEST(AddSheet, AFileDroppedOverTheSheetGoesInLineIsSelectedAndClosesIt) {
  AddSheet a;
  a.memo("20250101 100000");
  // Lies outside the memos folder, so it can get in line through the drop alone.
  fs::path song = a.s.dir().write("in/song.m4a", "audio");
  QQuickWindow* w = shown(a.s);
  a.open();
  settle(w);
  ASSERT_EQ(named(w, "add_sheet").size(), 1u);
  ASSERT_EQ(named(w, "drop_zone").size(), 1u);
  QPoint at = centre(named(w, "drop_zone")[0]);
  // The drag events hold just a pointer to this, so it has to outlive all three.
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(song.string()))});
  // Enter, move and drop are sent in the order of a real drag: the window picks the receiving item
  // on the enter and passes the later events to it.
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
  QCoreApplication::sendEvent(w, &enter);
  QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
  QCoreApplication::sendEvent(w, &move);
  EXPECT_TRUE(move.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
  QCoreApplication::sendEvent(w, &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(a.s.g().find<Sheets>()->current, "");
  ASSERT_TRUE(a.queued().contains(fs::canonical(song).string()));
  auto v = a.s.c().view.read();
  ASSERT_TRUE(v->selected);
  // The selection is a folder name in the library; its source shows that the new recording is the
  // one selected.
  EXPECT_EQ(meta::read(a.s.library() / *v->selected).value("source_path", ""), fs::canonical(song).string());
  EXPECT_EQ(v->sidebar, library::Sidebar::Queue);
}

TEST(AddSheet, AFileThatCannotGoInLineIsToldByAToastThatStays) {
  AddSheet a;
  // Being from today, it is ticked as the sheet opens, so run() has something to queue without a
  // toggle.
  a.memo(a.today("080000"));
  a.open();
  ASSERT_TRUE(a.d()->can_run);
  // A plain file where the recordings' folders would be made.
  fs::remove_all(a.s.library());
  // No folder can be made below a plain file, not even by root, so adding the memo is bound to
  // fail.
  spit(a.s.library(), "in the way");
  testing::internal::CaptureStderr();
  emit a.d()->run();
  testing::internal::GetCapturedStderr();
  // The sheet closes although nothing got in line, which leaves the toast to tell of the failure.
  EXPECT_EQ(a.s.g().find<Sheets>()->current, "");
  Toast* t = a.s.g().find<Toast>();
  EXPECT_TRUE(t->text.startsWith("Could not add ")) << t->text.toStdString();
  EXPECT_FALSE(t->good);
}
