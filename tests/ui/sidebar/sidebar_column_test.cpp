// The sidebar column offscreen: its cells and heights, the entries' looks and
// keys, the folder entries as drop targets, the processing and update boxes,
// the record slot and the marks, with the window's globals filled from C++.
#include <QMimeData>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include "app/ui/window/app_global.h"
#include "app/ui/window/calls.h"
#include "app/ui/window/drags.h"
#include "tests/ui/controls/support/controls.h"
#include "tests/support/scene.h"

Q_IMPORT_QML_PLUGIN(Kavro_WindowPlugin)
Q_IMPORT_QML_PLUGIN(Kavro_SidebarPlugin)
Q_IMPORT_QML_PLUGIN(Kavro_CallsPlugin)

using controls_test::find;
using controls_test::find_in;

namespace {

template <class G>
G* global(QQmlEngine& e, const char* name) {
  return e.singletonInstance<G*>(qmlTypeId("Kavro.Window", 1, 0, name));
}

QVariantList folders(std::initializer_list<FolderItem> items) {
  QVariantList out;
  for (const FolderItem& f : items) out.push_back(QVariant::fromValue(f));
  return out;
}

constexpr double kWidth = 220;
constexpr double kHeight = 900;
constexpr double kTitlebar = 28;

}  // namespace

class Column : public ::testing::Test {
 protected:
  void SetUp() override {
    s.install_icons();
    s.theme().titlebar_height = kTitlebar;
    emit s.theme().titlebar_height_changed();
    ASSERT_TRUE(s.load(QString("import Kavro.Sidebar\nSidebar { width: %1; height: %2 }").arg(kWidth).arg(kHeight)));
    // The module's types are known once a document imports it.
    app = global<App>(s.engine(), "App");
    drags = global<Drags>(s.engine(), "Drags");
    calls = global<Calls>(s.engine(), "Calls");
    ASSERT_TRUE(app && drags && calls);
    win = controls_test::show(s, int(kWidth), int(kHeight));
  }
  QQuickItem* item(const char* name) {
    auto* found = find(s, name);
    if (!found) ADD_FAILURE() << "no item " << name;
    return found;
  }
  bool exists(const char* name) { return find(s, name) != nullptr; }
  double height_of(const char* name) { return item(name)->height(); }
  // The entries in column order, as the sidebar lays them out.
  std::vector<QQuickItem*> folder_entries() {
    std::vector<QQuickItem*> out;
    for (QQuickItem* child : item("entries_column")->childItems())
      if (child->objectName() == "folder_entry") out.push_back(child);
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
    return out;
  }
  // Positioners lay out when the window polishes before its next frame.
  void settle() {
    QSignalSpy drawn(win.get(), &QQuickWindow::frameSwapped);
    win->contentItem()->update();
    win->update();
    drawn.wait(500);
  }
  void left_press(QQuickItem* it, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(win.get(), button, {}, controls_test::centre(it));
  }
  void release(QQuickItem* it, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseRelease(win.get(), button, {}, controls_test::centre(it));
  }

  ui_test::Scene s;
  App* app = nullptr;
  Drags* drags = nullptr;
  Calls* calls = nullptr;
  std::unique_ptr<QQuickWindow> win;
};

// 328 with no folder and no queue entry; each folder and the queue entry add
// 29 and a gap of 3. The queue entry stays while its list is current.
TEST_F(Column, EntriesColumnHeights) {
  struct Case {
    int folders;
    int queue_count;
    const char* key;
    bool queue_entry;
  } cases[] = {
      {0, 0, "all", false}, {1, 0, "all", false},  {3, 0, "memos", false},   {0, 2, "all", true},
      {2, 5, "all", true},  {0, 0, "queue", true}, {2, 0, "queue", true},    {0, 0, "Queue", false},
      {0, 0, "", false},    {1, 1, "queue", true}, {0, 0, "folder=queue", false},
  };
  for (const Case& c : cases) {
    QVariantList rows;
    for (int i = 0; i < c.folders; ++i)
      rows.push_back(QVariant::fromValue(FolderItem{.name = QString("F%1").arg(i), .icon = "folder", .count = i}));
    app->folders->update(rows, "name");
    PUT(app, queue_count, c.queue_count);
    PUT(app, sidebar_key, QString(c.key));
    settle();
    SCOPED_TRACE(c.key);
    EXPECT_EQ(height_of("entries_column"), 328 + 32 * c.folders + (c.queue_entry ? 32 : 0)) << c.folders;
    EXPECT_EQ(item("queue_entry")->isVisible(), c.queue_entry);
    EXPECT_EQ(find_in(item("queue_entry"), "touch_area") != nullptr, c.queue_entry);
    EXPECT_EQ(item("entry_all")->y(), 81);
    EXPECT_EQ(int(folder_entries().size()), c.folders);
  }
}

// An entry is highlighted exactly while the key names it, compared as an
// exact string; a folder's key is "folder=" and its name as stored.
TEST_F(Column, SelectionFollowsTheKeyExactly) {
  app->folders->update(folders({{"Work", "folder", 1}, {"a = b", "folder", 0}, {"x  y", "briefcase", 2}}), "name");
  PUT(app, queue_count, 1);
  struct Case {
    const char* key;
    const char* selected;  // entry name, folder label, or "" for none
  } cases[] = {
      {"all", "entry_all"},       {"memos", "entry_memos"},     {"actions", "entry_actions"},
      {"review", "entry_review"}, {"dictionary", "entry_dictionary"}, {"queue", "queue"},
      {"folder=Work", "Work"},    {"folder=a = b", "a = b"},    {"folder=x  y", "x  y"},
      {"folder=work", ""},        {"folder=a =", ""},           {"folder=x y", ""},
      {"Work", ""},               {"", ""},                     {"ALL", ""},
  };
  for (const Case& c : cases) {
    PUT(app, sidebar_key, QString(c.key));
    settle();
    std::vector<std::pair<QString, QQuickItem*>> entries;
    for (const char* name : {"entry_all", "entry_memos", "entry_actions", "entry_review", "entry_dictionary"})
      entries.emplace_back(name, item(name));
    entries.emplace_back("queue", item("queue_entry")->childItems().value(0));
    for (QQuickItem* f : folder_entries()) entries.emplace_back(f->property("label").toString(), f);
    for (auto& [name, entry] : entries) {
      ASSERT_TRUE(entry) << name.toStdString();
      EXPECT_EQ(entry->property("highlighted").toBool(), name == c.selected) << c.key << " " << name.toStdString();
      auto* icon = find_in(entry, "entry_icon");
      QString bare = entry->property("icon").toString();
      EXPECT_EQ(icon->property("name").toString(), name == c.selected ? bare + ".fill" : bare);
      EXPECT_EQ(find_in(entry, "label_text")->property("weight").toInt(), name == c.selected ? 600 : 400);
    }
  }
}

// Each entry's count and attention look, and the label's width beside it.
TEST_F(Column, CountsAndAttention) {
  struct Case {
    int memos, actions, review;
  } cases[] = {{0, 0, 0}, {3, 0, 1}, {0, 12, 0}, {-1, 1, 250}};
  for (const Case& c : cases) {
    PUT(app, memo_count, c.memos);
    PUT(app, action_count, c.actions);
    PUT(app, review_count, c.review);
    settle();
    struct Entry {
      const char* name;
      int count;
      bool attention;
    } entries[] = {{"entry_all", 0, false},      {"entry_memos", c.memos, false}, {"entry_actions", c.actions, false},
                   {"entry_review", c.review, true}, {"entry_dictionary", 0, false}};
    for (const Entry& e : entries) {
      SCOPED_TRACE(e.name);
      QQuickItem* entry = item(e.name);
      QQuickItem* count = find_in(entry, "count_text");
      QQuickItem* label = find_in(entry, "label_text");
      bool shown = e.count > 0;
      EXPECT_EQ(count->isVisible(), shown);
      if (shown) {
        EXPECT_EQ(count->property("text").toString(), QString::number(e.count));
        EXPECT_DOUBLE_EQ(count->x() + count->width(), entry->width() - 10);
        EXPECT_DOUBLE_EQ(label->width(), entry->width() - 48 - count->width() - 8);
        EXPECT_EQ(count->property("weight").toInt(), e.attention ? 600 : 400);
      } else {
        EXPECT_DOUBLE_EQ(label->width(), entry->width() - 48);
      }
      QQuickItem* attention = find_in(entry, "attention_icon");
      bool question = shown && e.attention;
      EXPECT_EQ(attention->property("status").toInt() == 1 && attention->property("item").value<QObject*>(), question);
      if (question) {
        EXPECT_DOUBLE_EQ(attention->x() + attention->width(), count->x() - 3);
      }
    }
  }
}

// A left press picks at once, before the release; other buttons do nothing.
// The picked key goes to the App; the highlight waits for the key to come back.
TEST_F(Column, PressesPickTheirKeys) {
  app->folders->update(folders({{"a = b", "folder", 0}, {"Work", "folder", 4}}), "name");
  PUT(app, queue_count, 2);
  PUT(app, sidebar_key, QString("all"));
  settle();
  QSignalSpy picked(app, &App::sidebar_picked);
  std::vector<std::pair<QQuickItem*, QString>> cases = {
      {item("entry_all"), "all"},         {item("entry_memos"), "memos"},     {item("entry_actions"), "actions"},
      {item("entry_review"), "review"},   {item("entry_dictionary"), "dictionary"},
      {item("queue_entry")->childItems().value(0), "queue"},
  };
  for (QQuickItem* f : folder_entries()) cases.emplace_back(f, "folder=" + f->property("label").toString());
  for (auto& [entry, key] : cases) {
    picked.clear();
    left_press(entry, Qt::RightButton);
    release(entry, Qt::RightButton);
    EXPECT_EQ(picked.count(), 0) << key.toStdString();
    left_press(entry);
    ASSERT_EQ(picked.count(), 1) << key.toStdString();
    EXPECT_EQ(picked.at(0).at(0).toString(), key);
    release(entry);
    EXPECT_EQ(picked.count(), 1);
    EXPECT_EQ(entry->property("selected").toBool(), key == "all") << key.toStdString();
  }
}

// The bottom group sits on the column's bottom edge 20 above the sidebar's;
// the scroll area takes the rest and shrinks to 0 in a short window.
TEST_F(Column, BottomGroupAndRecordSlot) {
  QQuickItem* bottom = item("bottom_group");
  QQuickItem* scroll = item("entries_scroll");
  QQuickItem* slot = item("record_slot");
  EXPECT_EQ(scroll->y(), kTitlebar);
  EXPECT_EQ(scroll->x(), 10);
  EXPECT_EQ(scroll->width(), kWidth - 20);
  EXPECT_EQ(bottom->y() + bottom->height(), kHeight - 20);
  EXPECT_EQ(bottom->height(), 46 + 22);
  EXPECT_EQ(scroll->height(), bottom->y() - kTitlebar);

  for (bool active : {false, true, false}) {
    PUT(calls, active, active);
    settle();
    QQuickItem* shown = item(active ? "live_panel" : "record_button");
    QQuickItem* gone = item(active ? "record_button" : "live_panel");
    EXPECT_EQ(shown->property("status").toInt(), 1);
    EXPECT_EQ(gone->property("status").toInt(), 0);
    EXPECT_FALSE(gone->isVisible());
    EXPECT_EQ(shown->x(), 4);
    EXPECT_EQ(shown->y(), 12);
    EXPECT_EQ(shown->width(), kWidth - 28);
    // The Record button is 34 high; the live panel as high as it asks.
    const double want = active ? shown->property("item").value<QQuickItem*>()->implicitHeight() : 34;
    EXPECT_GT(want, 0);
    EXPECT_EQ(shown->height(), want);
    EXPECT_EQ(slot->height(), 12 + want);
  }

  s.root()->setHeight(80);
  settle();
  EXPECT_EQ(scroll->height(), 0);
  EXPECT_EQ(bottom->y() + bottom->height(), 60);
  s.root()->setHeight(kHeight);
}

// The box exists while the title is set; its card is 18 + the lines + 5
// between them, the box 36 more; a click asks for the queue every time.
TEST_F(Column, ProcessingBox) {
  struct Case {
    const char* title;
    const char* step;
    const char* detail;
    int lines;
  } cases[] = {
      {"", "Transcribing", "1 waiting", 0},
      {"Call with the bank", "", "", 1},
      {"Call with the bank", "", "paused · 2 waiting", 2},
      {"Call with the bank", "Transcribing", "", 2},
      {"<b>Call</b> &amp; bank", "Transcribing", "about 2 min left · 1 waiting", 3},
  };
  const double bottom_edge = kHeight - 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    PUT(app, processing_title, QString(c.title));
    PUT(app, processing_step, QString(c.step));
    PUT(app, processing_detail, QString(c.detail));
    settle();
    QQuickItem* host = item("processing_box");
    EXPECT_EQ(host->isVisible(), c.lines > 0);
    EXPECT_EQ(item("bottom_group")->y() + item("bottom_group")->height(), bottom_edge);
    if (!c.lines) {
      EXPECT_EQ(find_in(host, "processing_card"), nullptr);
      continue;
    }
    QQuickItem* card = find_in(host, "processing_card");
    QQuickItem* title = find_in(card, "title_line");
    double line13 = title->height();
    double line12 = 0;
    for (const char* name : {"step_line", "detail_line"})
      if (auto* l = find_in(card, name); l && l->isVisible()) line12 = l->height();
    double lines = line13 + (c.lines - 1) * line12;
    EXPECT_DOUBLE_EQ(card->height(), 18 + lines + 5 * (c.lines - 1));
    EXPECT_DOUBLE_EQ(host->height(), 36 + card->height());
    EXPECT_EQ(card->x(), 2);
    EXPECT_EQ(card->width(), kWidth - 24);
    EXPECT_EQ(title->mapToItem(card, {0, 0}), QPointF(10, 9));
    EXPECT_EQ(title->width(), kWidth - 44);
    EXPECT_EQ(title->property("text").toString(), c.title);
    if (auto* d = find_in(card, "detail_line"); d && d->isVisible()) {
      EXPECT_DOUBLE_EQ(d->y(), 9 + line13 + 5 + (c.lines == 3 ? line12 + 5 : 0));
    }

    QSignalSpy picked(app, &App::sidebar_picked);
    QQuickItem* lines_item = find_in(card, "processing_lines");
    left_press(card);
    EXPECT_DOUBLE_EQ(lines_item->opacity(), 0.7);
    release(card);
    EXPECT_DOUBLE_EQ(lines_item->opacity(), 1.0);
    QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(card));
    ASSERT_EQ(picked.count(), 2);
    EXPECT_EQ(picked.at(1).at(0).toString(), "queue");
  }
}

// A long title is cut with an ellipsis, never wrapped and never wider.
TEST_F(Column, ProcessingLinesAreElided) {
  PUT(app, processing_title, QString("A very long recording title that cannot fit the sidebar at all"));
  PUT(app, processing_detail, QString("about 2 min left · 14 waiting · more words to run over"));
  settle();
  for (const char* name : {"title_line", "detail_line"}) {
    QQuickItem* line = find(s, name);
    if (auto* loaded = line->property("item").value<QQuickItem*>()) line = loaded;
    EXPECT_TRUE(line->property("truncated").toBool()) << name;
    EXPECT_EQ(line->property("line_count").toInt(), 1) << name;
    EXPECT_EQ(line->width(), kWidth - 44) << name;
  }
}

// The box exists while a version is set; it is its row plus 12 above; a
// click calls the App, a release outside does not.
TEST_F(Column, UpdateBox) {
  EXPECT_FALSE(item("update_box")->isVisible());
  double bottom_h = item("bottom_group")->height();
  PUT(app, update_version, QString("0.9.3"));
  settle();
  QQuickItem* content = find(s, "update_content");
  ASSERT_TRUE(content);
  EXPECT_EQ(item("update_box")->height(), content->height() + 12);
  EXPECT_EQ(content->y(), 12);
  EXPECT_EQ(content->width(), kWidth - 20);
  EXPECT_EQ(item("bottom_group")->height(), bottom_h + content->height() + 12);
  EXPECT_EQ(find(s, "update_version")->property("text").toString(), "0.9.3");
  QQuickItem* title = find(s, "update_title");
  EXPECT_EQ(title->x(), find(s, "update_icon")->x() + find(s, "update_icon")->width() + 6);

  QSignalSpy clicked(app, &App::update_clicked);
  QQuickItem* row = find(s, "update_row");
  left_press(content);
  EXPECT_DOUBLE_EQ(row->opacity(), 0.7);
  QTest::mouseRelease(win.get(), Qt::LeftButton, {}, controls_test::at(content, content->width() / 2, -30));
  EXPECT_EQ(clicked.count(), 0);
  EXPECT_DOUBLE_EQ(row->opacity(), 1.0);
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(content));
  EXPECT_EQ(clicked.count(), 1);

  PUT(app, update_version, QString());
  settle();
  EXPECT_EQ(find(s, "update_content"), nullptr);
  EXPECT_EQ(item("bottom_group")->height(), bottom_h);
}

// "Add an audio file…" asks the App for the add sheet; the Folders plus
// button does nothing the App hears.
TEST_F(Column, AddFileRowAndInertPlus) {
  QSignalSpy add(app, &App::add_recording);
  QSignalSpy picked(app, &App::sidebar_picked);
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(item("add_file_touch")));
  EXPECT_EQ(add.count(), 1);
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(item("add_folder_button")));
  EXPECT_EQ(add.count(), 1);
  EXPECT_EQ(picked.count(), 0);
}

// Folder entries show their data as plain text, keep an exact key for any
// name, draw no icon for an unknown icon name, and elide long names.
TEST_F(Column, FolderEntriesShowTheirData) {
  QString long_name = "A folder with a name far too long for any sidebar = keeps its key";
  app->folders->update(folders({{"<b>bold</b>", "folder", 0}, {long_name, "no.such.symbol", 7}, {"Work", "briefcase", 1}}),
                       "name");
  settle();
  auto entries = folder_entries();
  ASSERT_EQ(entries.size(), 3u);
  QSignalSpy picked(app, &App::sidebar_picked);
  for (QQuickItem* e : entries) left_press(e), release(e);
  ASSERT_EQ(picked.count(), 3);
  EXPECT_EQ(picked.at(0).at(0).toString(), "folder=<b>bold</b>");
  EXPECT_EQ(picked.at(1).at(0).toString(), "folder=" + long_name);

  QQuickItem* long_entry = entries[1];
  EXPECT_EQ(long_entry->property("drop_key").toString(), long_name);
  EXPECT_EQ(find_in(long_entry, "entry_icon")->width(), 0);
  EXPECT_GT(find_in(entries[2], "entry_icon")->width(), 0);
  QQuickItem* label = find_in(long_entry, "label_text");
  EXPECT_TRUE(label->property("truncated").toBool());
  EXPECT_LE(label->x() + label->width(), find_in(long_entry, "count_text")->x() - 8);
  EXPECT_EQ(find_in(entries[0], "label_text")->property("text").toString(), "<b>bold</b>");
  QQuickItem* shown = find_in(entries[0], "label_text")->childItems().value(0);
  EXPECT_EQ(shown->property("textFormat").toInt(), int(Qt::PlainText));
}

// Drags.target names a folder entry's drop key (the bare name); the fixed
// and queue entries, which have none, never show as a target.
TEST_F(Column, DropTargetLook) {
  app->folders->update(folders({{"Work", "folder", 3}, {"queue", "folder", 0}}), "name");
  PUT(app, queue_count, 1);
  PUT(app, sidebar_key, QString("memos"));
  struct Case {
    const char* target;
    const char* drop_target;  // folder label, or ""
  } cases[] = {{"", ""}, {"Work", "Work"}, {"folder=Work", ""}, {"queue", "queue"}, {"memos", ""}, {"work", ""}};
  for (const Case& c : cases) {
    PUT(drags, target, QString(c.target));
    settle();
    for (QQuickItem* e : folder_entries()) {
      QString label = e->property("label").toString();
      bool on = label == c.drop_target;
      SCOPED_TRACE(c.target + std::string(" ") + label.toStdString());
      QQuickItem* fill = find_in(e, "entry_fill");
      EXPECT_EQ(e->property("drop_target").toBool(), on);
      EXPECT_DOUBLE_EQ(fill->property("border").value<QObject*>()->property("width").toDouble(), on ? 1.5 : 0);
      EXPECT_DOUBLE_EQ(fill->width(), on ? 1.03 * e->width() : e->width());
      EXPECT_DOUBLE_EQ(fill->height(), on ? 29.87 : 29);
      EXPECT_EQ(find_in(e, "drop_icon")->property("status").toInt() == 1, on);
      if (label == "Work") {
        EXPECT_EQ(find_in(e, "count_text")->isVisible(), !on);
      }
      EXPECT_EQ(find_in(e, "entry_icon")->property("name").toString(), on ? "folder.fill" : "folder");
    }
    for (const char* name : {"entry_all", "entry_memos", "entry_review", "entry_dictionary"})
      EXPECT_FALSE(item(name)->property("drop_target").toBool()) << name;
    EXPECT_FALSE(item("queue_entry")->childItems().value(0)->property("drop_target").toBool());
  }
}

// A real drag over a folder entry: a recording's text is taken as a move and
// filed under the bare name; files and other text are refused with no look.
TEST_F(Column, DraggedDataIsAskedAndFiled) {
  drags->on_is_recording = [](const QVariant& data) {
    return data.toMap().value("text").toString().startsWith("kavro-recording:");
  };
  app->folders->update(folders({{"a = b", "folder", 0}}), "name");
  settle();
  QQuickItem* entry = folder_entries().at(0);
  QSignalSpy filed(drags, &Drags::filed);
  QPoint at = controls_test::centre(entry);
  struct Case {
    QString text;
    QList<QUrl> urls;
    bool taken;
  } cases[] = {
      {"kavro-recording:20261230-093000", {}, true},
      {"", {QUrl::fromLocalFile("/tmp/song.m4a")}, false},
      {"some other text", {}, false},
  };
  for (const Case& c : cases) {
    QMimeData mime;
    if (!c.text.isEmpty()) mime.setText(c.text);
    if (!c.urls.isEmpty()) mime.setUrls(c.urls);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(win.get(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(win.get(), &move);
    EXPECT_EQ(entry->property("drop_target").toBool(), c.taken) << c.text.toStdString();
    EXPECT_EQ(find_in(entry, "drop_icon")->property("status").toInt() == 1, c.taken);
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(win.get(), &drop);
    EXPECT_FALSE(entry->property("drop_target").toBool());
    if (c.taken) {
      EXPECT_EQ(drop.dropAction(), Qt::MoveAction);
      ASSERT_EQ(filed.count(), 1);
      EXPECT_EQ(filed.at(0).at(0).toString(), "a = b");
      EXPECT_EQ(filed.at(0).at(1).toMap().value("text").toString(), c.text);
    }
  }
  EXPECT_EQ(filed.count(), 1);
}

// Five letters k, a, v, r, o at their own widths from the left, also when
// the box is narrower than they are; the levels mark's bars follow its list.
TEST_F(Column, Marks) {
  QQuickItem* mark = item("word_mark");
  double x = 0;
  for (const char* letter : {"k", "a", "v", "r", "o"}) {
    QQuickItem* t = find_in(mark, QString("letter_") + letter);
    ASSERT_TRUE(t) << letter;
    EXPECT_EQ(t->property("text").toString(), letter);
    EXPECT_DOUBLE_EQ(t->x(), x) << letter;
    EXPECT_GT(t->width(), 0);
    x += t->width();
  }
  double natural = x;
  mark->setWidth(20);
  settle();
  EXPECT_DOUBLE_EQ(find_in(mark, "letter_o")->x() + find_in(mark, "letter_o")->width(), natural);
  EXPECT_EQ(mark->position(), QPointF(37.5, 34));

  QQuickItem* levels = item("levels_mark");
  EXPECT_EQ(levels->position(), QPointF(10, 43));
  EXPECT_NEAR(levels->width(), 19.585, 1e-3);
  EXPECT_EQ(levels->height(), 17);
  const double k = 17.0 / 434;
  struct Case {
    QVariantList levels;
  } cases[] = {{{70, 150, 240, 130, 200, 100, 170, 70}}, {{}}, {{300, 0}}};
  for (const Case& c : cases) {
    if (c.levels.size() != 8) levels->setProperty("levels", c.levels);
    settle();
    std::vector<QQuickItem*> bars;
    for (QQuickItem* child : levels->childItems())
      if (child->objectName() == "level_bar") bars.push_back(child);
    ASSERT_EQ(bars.size(), std::size_t(c.levels.size()));
    for (std::size_t i = 0; i < bars.size(); ++i) {
      double v = c.levels[qsizetype(i)].toDouble();
      EXPECT_NEAR(bars[i]->x(), 64 * double(i) * k, 1e-9);
      EXPECT_NEAR(bars[i]->y(), (120 - v / 2) * k, 1e-9);
      EXPECT_NEAR(bars[i]->height(), v * k, 1e-9);
    }
    EXPECT_TRUE(find_in(levels, "first_stroke") && find_in(levels, "second_stroke"));
  }
}

// The pointer over an entry, the processing card, the update box or the
// Folders plus button tints exactly that one; leaving clears it.
TEST_F(Column, HoverTints) {
  PUT(app, processing_title, QString("Call with the bank"));
  PUT(app, update_version, QString("0.9.3"));
  settle();
  auto tint = [&](const char* under, const char* name) -> QQuickItem* {
    QQuickItem* at = item(under);
    QQuickItem* t = find_in(at, name);
    // A HoverFill draws its one rectangle inside.
    if (t && t->objectName() != "hover_tint" && !t->childItems().isEmpty()) t = t->childItems().value(0);
    return t;
  };
  struct Case {
    const char* under;  // what the pointer is over
    const char* tint;   // the tint in it
  } cases[] = {{"entry_memos", "hover_tint"},
               {"entry_dictionary", "hover_tint"},
               {"processing_box", "processing_hover"},
               {"update_box", "update_hover"},
               {"add_folder_button", ""}};
  const QColor hover = s.theme().hover;
  for (const Case& c : cases) {
    QQuickItem* over = item(c.under);
    QTest::mouseMove(win.get(), controls_test::at(over, over->width() / 2, over->height() - 4));
    settle();
    for (const Case& other : cases) {
      QQuickItem* t = *other.tint ? tint(other.under, other.tint) : item(other.under)->childItems().value(0);
      ASSERT_TRUE(t) << other.under;
      bool on = other.under == c.under;
      EXPECT_EQ(controls_test::color_of(t), on ? hover : QColor(Qt::transparent)) << c.under << " " << other.under;
    }
  }
  QTest::mouseMove(win.get(), QPoint(int(kWidth) - 2, int(kTitlebar) + 40));
  settle();
  EXPECT_EQ(controls_test::color_of(item("entry_memos")->findChild<QQuickItem*>("hover_tint")), QColor(Qt::transparent));
}
