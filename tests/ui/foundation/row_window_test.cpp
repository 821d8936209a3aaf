// The row window: which rows of a RowList it shows for a band, and how it
// follows the band's moves and the list's row-level updates without a reset.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QStringList>

#include <vector>

#include "app/ui/foundation/row_list.h"
#include "app/ui/foundation/row_window.h"

// A placed row: its key, its kind, where it starts and how tall it is.
struct Slab {
  Q_GADGET
  Q_PROPERTY(QString key MEMBER key)
  Q_PROPERTY(int kind MEMBER kind)
  Q_PROPERTY(double top MEMBER top)
  Q_PROPERTY(double height MEMBER height)

 public:
  QString key;
  int kind = 0;
  double top = 0;
  double height = 0;
  bool operator==(const Slab&) const = default;
};

namespace {

QVariantList slabs(const std::vector<Slab>& list) {
  QVariantList out;
  for (const auto& s : list) out.push_back(QVariant::fromValue(s));
  return out;
}

// Rows 100 apart, 90 tall, keyed r<first>… .
std::vector<Slab> ladder(int first, int count, double step = 100) {
  std::vector<Slab> out;
  for (int i = first; i < first + count; ++i) out.push_back({QString("r%1").arg(i), 0, i * step, step - 10});
  return out;
}

QString shown(const RowWindow& w) {
  QStringList keys;
  const int key = w.roleNames().key("key");
  for (int i = 0; i < w.rowCount(); ++i) keys << w.data(w.index(i), key).toString();
  return keys.join(' ');
}

// The keys of the rows whose [top, top + height) meets [top, bottom), in order.
QString meeting(const std::vector<Slab>& list, double top, double bottom) {
  QStringList keys;
  for (const auto& s : list)
    if (s.height > 0 && s.top < bottom && s.top + s.height > top) keys << s.key;
  return keys.join(' ');
}

struct Window {
  RowList list{&Slab::staticMetaObject};
  RowWindow w;
  QAbstractItemModelTester tester{&w, QAbstractItemModelTester::FailureReportingMode::Fatal};
  QSignalSpy resets{&w, &QAbstractItemModel::modelReset};
  QSignalSpy inserts{&w, &QAbstractItemModel::rowsInserted};
  QSignalSpy removes{&w, &QAbstractItemModel::rowsRemoved};
  QSignalSpy changes{&w, &QAbstractItemModel::dataChanged};

  Window(const std::vector<Slab>& rows, double top, double bottom) {
    put(rows);
    w.set_y_role("top");
    w.set_top(top);
    w.set_bottom(bottom);
    w.set_model(&list);
    resets.clear();
  }
  void put(const std::vector<Slab>& rows) { list.update(slabs(rows), "key"); }
};

}  // namespace

TEST(RowWindow, ShowsExactlyTheRowsThatMeetTheBandInTheirOrder) {
  // A long turn's head spans its blocks: the head and the last blocks meet a
  // band that the first blocks do not.
  std::vector<Slab> rows = {{"a", 0, 0, 50},      {"head", 0, 50, 1000}, {"b1", 0, 80, 300},
                            {"b2", 0, 380, 300},  {"b3", 0, 680, 300},   {"c", 0, 1050, 40},
                            {"flat", 0, 1100, 0}, {"d", 0, 1100, 60}};
  struct Case {
    double top, bottom;
    const char* keys;
  } cases[] = {
      {0, 60, "a head"},                 // the top
      {700, 900, "head b3"},             // inside a long turn, its first blocks left out
      {980, 1100, "head c"},             // a row ending where the band starts is out
      {-500, 0, ""},                     // above everything; a row starting where it ends is out
      {1090, 1200, "d"},                 // a row of no height meets no band
      {2000, 3000, ""},                  // past the end
      {-1e9, 1e9, "a head b1 b2 b3 c d"},  // everything that has a height
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.top << " to " << c.bottom);
    Window f(rows, c.top, c.bottom);
    EXPECT_EQ(shown(f.w), c.keys);
    EXPECT_EQ(shown(f.w), meeting(rows, c.top, c.bottom));
    EXPECT_EQ(f.w.count(), f.w.rowCount());
  }
}

TEST(RowWindow, AMovingBandAnnouncesOnlyTheRowsThatComeAndGo) {
  std::vector<Slab> rows = ladder(0, 100);
  Window f(rows, 0, 500);
  ASSERT_EQ(shown(f.w), "r0 r1 r2 r3 r4");
  QPersistentModelIndex r3 = f.w.index(3);
  // A step down: one row goes at the top, two come at the bottom; the rows
  // in between keep their indexes.
  f.w.set_top(150);
  f.w.set_bottom(650);
  EXPECT_EQ(shown(f.w), meeting(rows, 150, 650));
  EXPECT_EQ(f.removes.count(), 1);
  EXPECT_EQ(f.inserts.count(), 1);
  ASSERT_TRUE(r3.isValid());
  EXPECT_EQ(r3.data(f.w.roleNames().key("key")).toString(), "r3");
  // A jump far down, then back to the top: whole runs, never a reset.
  for (double at : {5000.0, 9500.0, 0.0, 4321.0}) {
    f.w.set_top(at - 200);
    f.w.set_bottom(at + 700);
    EXPECT_EQ(shown(f.w), meeting(rows, at - 200, at + 700)) << at;
  }
  EXPECT_EQ(f.resets.count(), 0);
  EXPECT_EQ(f.changes.count(), 0);
}

TEST(RowWindow, FollowsTheListsRowLevelUpdates) {
  std::vector<Slab> rows = ladder(0, 20);
  Window f(rows, 300, 800);
  ASSERT_EQ(shown(f.w), "r3 r4 r5 r6 r7");
  QPersistentModelIndex r5 = f.w.index(2);

  struct Step {
    const char* what;
    std::vector<Slab> rows;
    int changed;  // rows announced as changed
  };
  std::vector<Slab> grown = rows;
  grown[6].height = 300;  // r6 changes in view
  std::vector<Slab> moved_in = grown;
  moved_in[15].top = 750;  // r15 comes into the band by a change of its top
  std::vector<Slab> moved_out = moved_in;
  moved_out[4].top = 5000;  // r4 leaves it the same way
  std::vector<Slab> cut = moved_out;
  cut.erase(cut.begin() + 2, cut.begin() + 4);  // r2 (out of the band) and r3 (in it) go
  std::vector<Slab> added = cut;
  added.insert(added.begin() + 3, {"new", 0, 420, 20});  // a row comes in the band's middle
  added.insert(added.begin(), {"first", 0, 0, 10});      // one before everything, out of it
  std::vector<Slab> far = added;
  far.back().height = 1;  // a change out of the band is not announced
  for (const Step& s : {Step{"grown", grown, 1}, Step{"moved in", moved_in, 0}, Step{"moved out", moved_out, 0},
                        Step{"cut", cut, 0}, Step{"added", added, 0}, Step{"far", far, 0}}) {
    SCOPED_TRACE(s.what);
    f.changes.clear();
    f.put(s.rows);
    EXPECT_EQ(shown(f.w), meeting(s.rows, 300, 800));
    EXPECT_EQ(f.changes.count(), s.changed);
  }
  EXPECT_EQ(f.resets.count(), 0);
  ASSERT_TRUE(r5.isValid());
  EXPECT_EQ(r5.data(f.w.roleNames().key("key")).toString(), "r5");

  // A list set anew is read anew.
  f.list.set(slabs(ladder(50, 10, 40)));
  EXPECT_EQ(shown(f.w), meeting(ladder(50, 10, 40), 300, 800));
  f.w.set_model(nullptr);
  EXPECT_EQ(f.w.rowCount(), 0);
}

TEST(RowWindow, AListTakingAnotherRecordingsRowsInPlaceKeepsTheRowsOfTheSameKind) {
  std::vector<Slab> before = {{"a", 1, 0, 50}, {"b", 2, 50, 50}, {"c", 1, 100, 50}, {"d", 3, 150, 50}};
  Window f(before, 0, 1000);
  std::vector<QPersistentModelIndex> was;
  for (int i = 0; i < f.list.count(); ++i) was.emplace_back(f.list.index(i));

  // Other keys throughout: the first and third rows are of the same kind at
  // the same place and stay; the second and fourth are not; a fifth comes.
  std::vector<Slab> after = {{"p", 1, 0, 60}, {"q", 4, 60, 50}, {"r", 1, 110, 50}, {"s", 2, 160, 50},
                             {"t", 1, 210, 50}};
  QSignalSpy list_inserts(&f.list, &QAbstractItemModel::rowsInserted);
  f.list.update_in_place(slabs(after), [](const QVariant& v) { return v.value<Slab>().key; },
                         [](const QVariant& a, const QVariant& b) { return a.value<Slab>().kind == b.value<Slab>().kind; });
  EXPECT_EQ(shown(f.w), "p q r s t");
  EXPECT_TRUE(was[0].isValid() && was[0].row() == 0);
  EXPECT_TRUE(was[2].isValid() && was[2].row() == 2);
  EXPECT_FALSE(was[1].isValid());
  EXPECT_FALSE(was[3].isValid());
  EXPECT_EQ(f.list.row<Slab>(0), after[0]);
  EXPECT_EQ(f.resets.count(), 0);

  // Later updates match by the new keys: "q" going keeps the others.
  std::vector<QPersistentModelIndex> placed;
  for (int i = 0; i < f.list.count(); ++i) placed.emplace_back(f.list.index(i));
  f.list.update(slabs({after[0], after[2], after[3], after[4]}), "key");
  EXPECT_EQ(shown(f.w), "p r s t");
  EXPECT_FALSE(placed[1].isValid());
  for (int i : {0, 2, 3, 4}) EXPECT_TRUE(placed[std::size_t(i)].isValid()) << i;
  EXPECT_EQ(list_inserts.count(), 2);  // the second row, then the fourth and fifth; none after
}

#include "row_window_test.moc"
