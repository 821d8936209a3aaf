#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QQmlContext>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/ui/foundation/row_list.h"
#include "app/ui/foundation/rows.h"
#include "tests/support/scene.h"

namespace {

// Rows written as "key:title key:title ..."; a bare key is its own title.
QVariantList rows_of(const QString& text) {
  QVariantList out;
  for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) {
    qsizetype colon = word.indexOf(':');
    out.push_back(QVariant::fromValue(MenuEntry{.key = colon < 0 ? word : word.left(colon),
                                                .title = colon < 0 ? word : word.mid(colon + 1)}));
  }
  return out;
}

QString text_of(const RowList& list) {
  QStringList words;
  for (int i = 0; i < list.count(); ++i) {
    auto e = list.row<MenuEntry>(i);
    words << (e.key == e.title ? e.key : e.key + ":" + e.title);
  }
  return words.join(' ');
}

int rows_in(const QSignalSpy& spy) {
  int n = 0;
  for (const auto& args : spy) n += args.at(2).toInt() - args.at(1).toInt() + 1;
  return n;
}

int changed_rows(const QSignalSpy& spy) {
  int n = 0;
  for (const auto& args : spy)
    n += args.at(1).value<QModelIndex>().row() - args.at(0).value<QModelIndex>().row() + 1;
  return n;
}

struct Case {
  const char* name;
  const char* before;
  const char* after;
  int removed, inserted, changed;
  int kept;  // rows whose persistent indexes survive, still on their record
};

const Case cases[] = {
    {"equal", "a b c", "a b c", 0, 0, 0, 3},
    {"one changed", "a b c", "a b:B2 c", 0, 0, 1, 3},
    {"two changed apart", "a b c d", "a:A2 b c d:D2", 0, 0, 2, 4},
    {"insert middle", "a b c", "a x b c", 0, 1, 0, 3},
    {"remove middle", "a b c", "a c", 1, 0, 0, 2},
    {"reorder", "a b c", "c a b", 1, 1, 0, 2},
    {"swap ends", "a b c d", "d b c a", 2, 2, 0, 2},
    {"all new", "a b c", "x y z", 3, 3, 0, 0},
    {"from empty", "", "a b", 0, 2, 0, 0},
    {"to empty", "a b", "", 2, 0, 0, 0},
    {"repeated key", "a a:second b", "a b", 1, 0, 0, 2},
    {"remove, insert and change at once", "a b c d", "a b:B2 x d", 1, 1, 1, 3},
    {"append and drop the head", "a b c", "b c d e", 1, 2, 0, 2},
    {"narrowed where a key repeats", "a b a:x c", "b a:x c", 1, 0, 0, 3},
    {"widened", "b d", "a b c d e", 0, 3, 0, 2},
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// A list's announcements from now on, and its rows as they are now.
struct Watch {
  explicit Watch(RowList& list)
      : list(list),
        tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal),
        reset(&list, &QAbstractItemModel::modelReset),
        removed(&list, &QAbstractItemModel::rowsRemoved),
        inserted(&list, &QAbstractItemModel::rowsInserted),
        changed(&list, &QAbstractItemModel::dataChanged),
        count(&list, &RowList::count_changed) {
    for (int i = 0; i < list.count(); ++i) held.emplace_back(list.index(i), list.row<MenuEntry>(i).key);
  }
  // The case's announcements; `untouched` rows beside them kept as well.
  void expect(const Case& c, int untouched = 0) const {
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(rows_in(removed), c.removed);
    EXPECT_EQ(rows_in(inserted), c.inserted);
    EXPECT_EQ(changed_rows(changed), c.changed);
    EXPECT_EQ(count.count(), rows_of(c.before).size() == rows_of(c.after).size() ? 0 : 1);
    int kept = 0;
    for (const auto& [index, key] : held) {
      if (!index.isValid()) continue;
      ++kept;
      EXPECT_EQ(list.row<MenuEntry>(index.row()).key, key);
    }
    EXPECT_EQ(kept, c.kept + untouched);
  }

  RowList& list;
  QAbstractItemModelTester tester;
  QSignalSpy reset, removed, inserted, changed, count;
  std::vector<std::pair<QPersistentModelIndex, QString>> held;
};

class RowListUpdate : public testing::TestWithParam<Case> {};

TEST_P(RowListUpdate, AnnouncesOnlyWhatDiffers) {
  const Case& c = GetParam();
  RowList list(&MenuEntry::staticMetaObject);
  list.set(rows_of(c.before));
  Watch watch(list);
  list.update(rows_of(c.after), "key");

  EXPECT_EQ(text_of(list), c.after);
  watch.expect(c);
}

// The keyed lazy update: the same announcements for rows a view has read;
// rows nobody read are announced in whole runs, and none is made for it.
TEST_P(RowListUpdate, MadeWhenReadAnnouncesTheSame) {
  const Case& c = GetParam();
  auto keys_of = [](const QVariantList& rows) {
    std::vector<QString> keys;
    for (const QVariant& row : rows) keys.push_back(row.value<MenuEntry>().key);
    return keys;
  };
  for (bool read : {true, false}) {
    SCOPED_TRACE(read ? "every row read" : "no row read");
    RowList list(&MenuEntry::staticMetaObject);
    QVariantList before = rows_of(c.before), after = rows_of(c.after);
    int made = 0;
    list.update_made(keys_of(before), [&](int i) { return ++made, before.at(i); });
    if (read)
      for (int i = 0; i < list.count(); ++i) (void)list.get(i);
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    int made_before = made;
    list.update_made(keys_of(after), [&](int i) { return ++made, after.at(i); });
    // The tester reads rows itself; only a read before the update makes one in it.
    if (!read) {
      EXPECT_EQ(made - made_before, 0);
    }
    EXPECT_EQ(reset.count(), 0);
    if (read) {
      EXPECT_EQ(rows_in(removed), c.removed);
      EXPECT_EQ(rows_in(inserted), c.inserted);
      EXPECT_EQ(changed_rows(changed), c.changed);
    } else {
      // Rows no view showed go and come back in one run each.
      EXPECT_LE(removed.count(), 1);
      EXPECT_LE(inserted.count(), 1);
      EXPECT_EQ(changed.count(), 0);
    }
    EXPECT_EQ(text_of(list), c.after);
  }
}

// The same cases as a part between rows that are not to be touched: the
// part alone is announced, the rows around it keep their places, and a later
// whole update sees nothing to do, with or without keys from before.
TEST_P(RowListUpdate, APartAnnouncesTheSame) {
  const Case& c = GetParam();
  auto around = [](const char* part) {
    QStringList words{"p1 p2", part, "s1 s2"};
    words.removeAll("");
    return words.join(' ');
  };
  auto key = [](const QVariant& row) { return row.value<MenuEntry>().key; };
  for (bool keyed : {false, true}) {
    SCOPED_TRACE(keyed ? "keys from an update" : "rows set");
    RowList list(&MenuEntry::staticMetaObject);
    if (keyed) list.update(rows_of(around(c.before)), key);
    else list.set(rows_of(around(c.before)));
    Watch watch(list);
    list.update_part(2, int(rows_of(c.before).size()), rows_of(c.after), key);

    EXPECT_EQ(text_of(list), around(c.after));
    watch.expect(c, 4);

    Watch again(list);
    list.update(rows_of(around(c.after)), key);
    EXPECT_EQ(again.removed.count() + again.inserted.count() + again.changed.count(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RowListUpdate, testing::ValuesIn(cases), [](const auto& info) {
  std::string name;
  for (const char* p = info.param.name; *p; ++p) name += std::isalnum((unsigned char)*p) ? *p : '_';
  return name;
});

TEST(RowList, UpdateComparesWithRowsNotMadeYet) {
  RowList list(&MenuEntry::staticMetaObject);
  int made = 0;
  list.set_made(3, [&](int i) {
    ++made;
    return rows_of("a b c").at(i);
  });
  QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
  QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
  list.update(rows_of("a b:B2 c"), "key");
  EXPECT_EQ(made, 3);
  EXPECT_EQ(changed_rows(changed), 1);
  EXPECT_EQ(inserted.count(), 0);
  // The new rows replace the maker.
  list.update(rows_of("a b:B2 c x"), "key");
  EXPECT_EQ(made, 3);
  EXPECT_EQ(text_of(list), "a b:B2 c x");
}

// Rows of two recordings with the same action key: matched on both fields,
// dropping the first recording's row removes it instead of rewriting the rest.
TEST(RowList, UpdateByAKeyOfTwoFields) {
  auto entry = [](const char* key, const char* icon) {
    return QVariant::fromValue(MenuEntry{.key = key, .icon = icon, .title = key});
  };
  RowList list(&MenuEntry::staticMetaObject);
  list.set({entry("a1", "r1"), entry("a1", "r2"), entry("a2", "r2")});
  QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);
  QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
  QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
  list.update({entry("a1", "r2"), entry("a2", "r2")}, [](const QVariant& row) {
    auto e = row.value<MenuEntry>();
    return e.icon + "/" + e.key;
  });
  EXPECT_EQ(rows_in(removed), 1);
  EXPECT_EQ(removed.at(0).at(1).toInt(), 0);
  EXPECT_EQ(inserted.count(), 0);
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(list.row<MenuEntry>(0).icon, "r2");
}

TEST(RowList, SetStillResets) {
  RowList list(&MenuEntry::staticMetaObject);
  list.set(rows_of("a b"));
  QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
  list.set(rows_of("a b"));
  EXPECT_EQ(reset.count(), 1);
}

// A list view over the model keeps the delegates of kept rows, redraws a
// changed one in place and keeps its current row across an insertion.
TEST(RowList, AViewKeepsItsDelegatesAndCurrentRow) {
  ui_test::Scene s;
  RowList list(&MenuEntry::staticMetaObject);
  list.set(rows_of("a b c d"));
  s.engine().rootContext()->setContextProperty("rows", &list);
  QQuickItem* root = s.load(R"qml(ListView {
    width: 200; height: 400
    model: rows
    currentIndex: 2
    delegate: Text { objectName: "row_" + key; text: title; height: 20 }
  })qml");
  ASSERT_NE(root, nullptr);
  QQuickWindow window;
  window.resize(200, 400);
  root->setParentItem(window.contentItem());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QMetaObject::invokeMethod(root, "forceLayout");
  // Delegates are items of the view's content item, not its QObject children.
  auto delegate = [&](const char* name) -> QQuickItem* {
    for (QQuickItem* item : root->property("contentItem").value<QQuickItem*>()->childItems())
      if (item->objectName() == name) return item;
    return nullptr;
  };
  QQuickItem* a = delegate("row_a");
  QQuickItem* b = delegate("row_b");
  QQuickItem* d = delegate("row_d");
  ASSERT_TRUE(a && b && d);

  list.update(rows_of("a x b:B2 c d"), "key");
  QMetaObject::invokeMethod(root, "forceLayout");
  EXPECT_EQ(delegate("row_a"), a);
  EXPECT_EQ(delegate("row_b"), b);
  EXPECT_EQ(delegate("row_d"), d);
  EXPECT_EQ(b->property("text").toString(), "B2");
  ASSERT_NE(delegate("row_x"), nullptr);
  EXPECT_EQ(root->property("currentIndex").toInt(), 3);
  EXPECT_EQ(root->property("currentItem").value<QQuickItem*>(), delegate("row_c"));
}

}  // namespace
