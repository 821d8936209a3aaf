// The main window frame offscreen: which screen and overlays exist for each
// state, their geometry, the menu bar, and pictures at scale 2.
#include <cmath>
#include <filesystem>

#include <QApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "app/ui/foundation/icons.h"
#include "app/ui/frame/frame.h"
#include "app/ui/frame/update_item.h"
#include "app/window.h"

namespace {

// QApplication keeps a reference to argc and uses the argv strings for its whole life, so these
// sit at namespace scope instead of being locals of the set-up function. The array ends in a null
// pointer, as main's does.
int argc = 1;
char arg0[] = "frame_test";
char* argv[] = {arg0, nullptr};

// Stores the value first and emits the change signal second, so a binding that re-reads the field
// on the signal sees the new value. V is deduced from both the member and the value, so the two
// types must match exactly: callers write qreal(210) or QString("add"), since a plain 210 or a
// literal would not compile.
template <class G, class V>
void put(G* g, V G::*member, V value, void (G::*changed)()) {
  g->*member = std::move(value);
  (g->*changed)();
}

// Rounds a length to the nearest device pixel at the given scale, halves going up. At scale 2 the
// grid is 0.5: 246.75 becomes 493.5, plus 0.5 is 494, and 494 / 2 gives 247.
double snap(double v, double scale) { return std::floor(v * scale + 0.5) / scale; }

}  // namespace

// Every test gets a new window with its own globals, while the application object is shared by the
// whole process. Tests change state through put() on a global and read the result back from named
// items through prop().
class Frame : public ::testing::Test {
 protected:
  // Both variables must be set before the QApplication is made, because Qt reads the platform and
  // the scale factor while constructing it.
  static void SetUpTestSuite() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "2");
    // A process can have one application object, and this set-up can run again when the tests are
    // repeated, so an existing one is kept. It is not deleted here and lives until the process
    // ends.
    if (!QApplication::instance()) {
      new QApplication(argc, argv);
      QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
    frame::link();
  }
  // A failed ASSERT here is fatal, and gtest then skips the test body, so tests may use w without
  // checking it.
  void SetUp() override {
    auto made = MainWindow::create(frame::kRoot);
    ASSERT_TRUE(made) << made.error().full();
    w = std::move(*made);
    icons::install(*w->g.find<Icons>(), std::make_shared<icons::Icons>());
    // The theme's scale has to agree with QT_SCALE_FACTOR above and with the 2 the tests pass to
    // snap(), or the expected half-pixel positions would not match.
    w->g.find<Theme>()->scale = 2;
    emit w->g.find<Theme>()->scale_changed();
    // The widths and positions expected below are worked out from this 1100, which is also the
    // smallest width the window allows.
    w->window()->resize(1100, 700);
    ASSERT_TRUE(w->show());
    // Waiting runs the event loop, which lets the window draw. The loop after it polls for about a
    // second at most (100 times 10 ms) and does not fail when that runs out; tests that need the
    // bar assert that it is there.
    QTest::qWait(20);
    // The menu bar itself is made once the first frame is drawn.
    for (int i = 0; i < 100 && !w->window()->findChild<QObject*>("menu_bar"); ++i) QTest::qWait(10);
  }
  // Searches the window's whole object tree by object name. A missing item is recorded as a
  // failure but does not stop the test, and null is returned, so a name passed to a direct
  // item(...)-> call must exist at that moment.
  QQuickItem* item(const char* name) {
    auto* found = w->window()->findChild<QQuickItem*>(name);
    if (!found) ADD_FAILURE() << "no item " << name;
    return found;
  }
  // For a missing item the result is an invalid QVariant, which converts to 0, false or an empty
  // string. An expectation of such a value may then hold, but item() has already marked the test
  // as failed.
  QVariant prop(const char* name, const char* p) {
    auto* i = item(name);
    return i ? i->property(p) : QVariant();
  }
  // Unlike item(), this records no failure for a missing item, so it can be used to check that
  // something is absent.
  bool exists(const char* name) { return w->window()->findChild<QQuickItem*>(name) != nullptr; }
  Globals& g() { return w->g; }
  // Waits so that pending changes are drawn, then writes the window to the pictures directory;
  // "alert" becomes frame_alert.png. The picture is for looking at: nothing is compared with it,
  // and an older one of the same name is replaced.
  void picture(const char* name) {
    QTest::qWait(30);
    QImage image = w->window()->grabWindow();
    std::filesystem::path dir = std::filesystem::path(KAVRO_BINARY_DIR) / "pictures";
    std::filesystem::create_directories(dir);
    image.save(QString::fromStdString((dir / (std::string("frame_") + name + ".png")).string()));
  }
  // Owns the window and its globals. It goes away with the fixture after each test, so state set
  // by one test does not reach the next.
  std::unique_ptr<MainWindow> w;
};

TEST_F(Frame, WindowSettings) {
  EXPECT_EQ(w->window()->title(), "kavro");
  EXPECT_EQ(w->window()->minimumSize(), QSize(1100, 700));
  EXPECT_EQ(w->window()->color(), QColor("#e7dfd0"));
}

// The window chooses its columns and its note-column screen itself, from the
// sidebar key, the folder page, the models and the View menu's list toggle.
TEST_F(Frame, ScreenForEachState) {
  // A fixed sidebar width gives the columns a known left edge; the 210 in note_x below is this
  // value.
  put(g().find<App>(), &App::sidebar_width, qreal(210), &App::sidebar_width_changed);
  // Read once, since the cases change the key, the page, the models and the list but not the
  // window's size.
  const double content_h = item("content")->height();
  // The rows spell out a precedence. The keys "actions" and "dictionary" win over everything and
  // take the room of both columns; otherwise an open folder page wins over needed models, and
  // those win over the note. The list follows list_shown wherever the columns are shown. Keys are
  // matched exactly, so "Actions" and an unknown key count as ordinary list keys.
  struct Case {
    const char* key;
    bool folder_page;
    bool models_needed;
    bool list_shown;
    const char* screen;
    bool list;
    bool columns;
  } cases[] = {
      {"all", false, false, true, "note", true, true},
      {"all", false, false, false, "note", false, true},
      {"all", false, true, true, "models", true, true},
      {"all", false, true, false, "models", false, true},
      {"all", true, false, true, "folder", true, true},
      {"all", true, true, true, "folder", true, true},
      {"all", true, true, false, "folder", false, true},
      {"memos", false, true, true, "models", true, true},
      {"queue", true, true, true, "folder", true, true},
      {"review", true, false, false, "folder", false, true},
      {"folder=Work", false, false, false, "note", false, true},
      {"", false, false, true, "note", true, true},
      {"Actions", false, false, true, "note", true, true},
      {"no such entry", false, true, true, "models", true, true},
      {"actions", false, false, true, "actions", false, false},
      {"actions", true, true, true, "actions", false, false},
      {"actions", true, true, false, "actions", false, false},
      {"dictionary", false, false, true, "dictionary", false, false},
      {"dictionary", true, true, false, "dictionary", false, false},
  };
  // The cases share one window and run in order, so each also checks the change from the state
  // before it. All four inputs are set in each round, which keeps a row from depending on the
  // previous one.
  for (const Case& c : cases) {
    put(g().find<App>(), &App::sidebar_key, QString(c.key), &App::sidebar_key_changed);
    put(g().find<App>(), &App::folder_page_open, c.folder_page, &App::folder_page_open_changed);
    put(g().find<ModelsData>(), &ModelsData::needed, c.models_needed, &ModelsData::needed_changed);
    put(g().find<AppMenu>(), &AppMenu::list_shown, c.list_shown, &AppMenu::list_shown_changed);
    // Labels a failure with its inputs: the second to last "all" row reads "all folder models
    // list".
    std::string what = std::string(c.key) + (c.folder_page ? " folder" : "") + (c.models_needed ? " models" : "") +
                       (c.list_shown ? " list" : "");
    EXPECT_EQ(prop("screen_host", "screen").toString(), c.screen) << what;
    EXPECT_EQ(prop("list_host", "active").toBool(), c.list) << what;
    // The window's own bindings.
    EXPECT_EQ(w->window()->property("columns_shown").toBool(), c.columns) << what;
    EXPECT_EQ(w->window()->property("list_visible").toBool(), c.list) << what;
    // With the list, the note starts at 210 + 340 = 550, and its width is 1100 - 550 - 10 = 540.
    // Without it, the note starts at the sidebar's edge and is 1100 - 210 - 10 = 880 wide. The 10
    // is the margin on the right; the 20 taken from the height is the same margin above and below.
    double note_x = c.list ? 550 : 210;
    EXPECT_EQ(w->window()->property("note_x").toDouble(), note_x) << what;
    EXPECT_EQ(w->window()->property("note_width").toDouble(), 1100 - note_x - 10) << what;
    EXPECT_EQ(w->window()->property("note_height").toDouble(), content_h - 20) << what;
    // The card starts where the list ends, or at the sidebar without a list;
    // its left corners are square only beside the list. Its screen fills it.
    EXPECT_EQ(prop("card", "x").toDouble(), note_x) << what;
    EXPECT_EQ(prop("card", "width").toDouble(), 1100 - note_x - 10) << what;
    EXPECT_EQ(prop("card", "height").toDouble(), content_h - 20) << what;
    EXPECT_EQ(prop("screen_host", "width").toDouble(), 1100 - note_x - 10) << what;
    EXPECT_EQ(prop("screen_host", "height").toDouble(), content_h - 20) << what;
    EXPECT_EQ(prop("card_square_left", "visible").toBool(), c.list) << what;
  }
}

TEST_F(Frame, ColumnGeometry) {
  double content_h = item("content")->height();
  // No sidebar width has been set yet, so the list starts at the window's left edge and takes the
  // full 550.
  EXPECT_EQ(prop("list_host", "x").toDouble(), 0);
  EXPECT_EQ(prop("list_host", "width").toDouble(), 550);
  EXPECT_EQ(prop("card", "width").toDouble(), 1100 - 550 - 10);
  EXPECT_EQ(prop("card", "y").toDouble(), 10);
  EXPECT_EQ(prop("card", "height").toDouble(), content_h - 20);
  put(g().find<App>(), &App::sidebar_width, qreal(210), &App::sidebar_width_changed);
  put(g().find<Theme>(), &Theme::titlebar_height, qreal(28), &Theme::titlebar_height_changed);
  EXPECT_EQ(prop("list_host", "x").toDouble(), 210);
  // The list's right edge stays at 550 when the sidebar widens, so the list gives up the room: 550
  // - 210 = 340.
  EXPECT_EQ(prop("list_host", "width").toDouble(), 340);
  // The title bar's 28 is added to the margin of 10. The card loses the same 28 in height, 20 + 28
  // = 48, while the sidebar keeps the full content height.
  EXPECT_EQ(prop("list_host", "y").toDouble(), 38);
  EXPECT_EQ(prop("card", "height").toDouble(), content_h - 48);
  EXPECT_EQ(prop("sidebar_host", "width").toDouble(), 210);
  EXPECT_EQ(prop("sidebar_host", "height").toDouble(), content_h);
  // This key hides the list, so the card moves left from 550 to the sidebar's edge and widens from
  // 540 to 880.
  put(g().find<App>(), &App::sidebar_key, QString("actions"), &App::sidebar_key_changed);
  EXPECT_EQ(prop("card", "x").toDouble(), 210);
  EXPECT_EQ(prop("card", "width").toDouble(), 1100 - 210 - 10);
}

TEST_F(Frame, SheetsByKey) {
  // The position in this array is what Case::open refers to, so a new host must be added at the
  // end or the indices below changed, and the 5 in the loop raised.
  const char* hosts[] = {"speakers_host", "alert_host", "update_host", "add_host", "reprocess_host"};
  struct Case {
    const char* key;
    int open;  // index into hosts, -1 for none
  } cases[] = {{"speakers", 0}, {"delete", 1}, {"update", 2}, {"add", 3}, {"reprocess", 4},
               {"", -1},        {"Add", -1},   {" add", -1},  {"sheet", -1}};
  // Going from one key straight to the next also checks that the earlier sheet's host is switched
  // off. "Add" and " add" show that neither case nor spaces are forgiven.
  for (const Case& c : cases) {
    put(g().find<Sheets>(), &Sheets::current, QString(c.key), &Sheets::current_changed);
    // Checks the hosts that should be inactive as well as the open one, so two sheets active
    // together would fail.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(prop(hosts[i], "active").toBool(), i == c.open) << c.key << " " << hosts[i];
  }
  // The sheets lie over the toast and under the notice.
  auto order = item("content")->childItems();
  // Gives a child's position among the content's children, or -1 if none has that name. Qt Quick
  // paints later siblings over earlier ones when their z is equal, so a higher position means
  // nearer the top.
  auto at = [&](const char* n) {
    for (int i = 0; i < order.size(); ++i)
      if (order[i]->objectName() == n) return i;
    return -1;
  };
  EXPECT_LT(at("toast_host"), at("speakers_host"));
  EXPECT_LT(at("speakers_host"), at("alert_host"));
  EXPECT_LT(at("alert_host"), at("update_host"));
  EXPECT_LT(at("reprocess_host"), at("notice_host"));
}

TEST_F(Frame, AlertGeometryAndKeys) {
  // The texts are set before the sheet opens, so the card is laid out with its final title and
  // message.
  put(g().find<AlertData>(), &AlertData::title, QString("Move “Weekly sync” to the Trash?"), &AlertData::title_changed);
  put(g().find<AlertData>(), &AlertData::message,
      QString("Its audio, transcript, summary and actions go to the Trash, where you can put them back."),
      &AlertData::message_changed);
  put(g().find<Sheets>(), &Sheets::current, QString("delete"), &Sheets::current_changed);
  // Lets the event loop make the card and lay out its text before anything is measured.
  QTest::qWait(20);
  ASSERT_TRUE(exists("alert_card"));
  double H = item("content")->height();
  // The heights of the two texts depend on the font, so they are measured, and the rest of the
  // card is checked as fixed distances added to them.
  double t = prop("alert_title", "height").toDouble(), m = prop("alert_message", "height").toDouble();
  EXPECT_GT(m, t);  // the message wraps over several lines
  EXPECT_EQ(prop("alert_card", "width").toDouble(), 260);
  // With a title of 16 and a message of 48, the card is 16 + 48 + 122 = 186 high, the confirm
  // button is at 108 and the cancel button at 142, 34 below it.
  EXPECT_DOUBLE_EQ(prop("alert_card", "height").toDouble(), t + m + 122);
  EXPECT_DOUBLE_EQ(prop("alert_card", "x").toDouble(), snap((1100 - 260) / 2.0, 2));
  // Centring can fall between device pixels, so the expected position goes through snap(). A card
  // 186.5 high in a content of 680 would sit at 246.75, which becomes 247.
  EXPECT_DOUBLE_EQ(prop("alert_card", "y").toDouble(), snap((H - (t + m + 122)) / 2, 2));
  EXPECT_DOUBLE_EQ(prop("alert_confirm", "y").toDouble(), t + m + 44);
  EXPECT_DOUBLE_EQ(prop("alert_cancel", "y").toDouble(), t + m + 78);
  // The test has not set this flag, so it is the alert's default; it is switched off further down
  // for the second picture.
  EXPECT_EQ(prop("alert_confirm", "destructive").toBool(), true);
  EXPECT_EQ(prop("alert_cancel", "destructive").toBool(), false);
  picture("alert");

  QSignalSpy cancel(g().find<AlertData>(), &AlertData::cancel), confirm(g().find<AlertData>(), &AlertData::confirm);
  // Neither Return nor an ordinary letter may answer the alert. The cancel count is checked right
  // after; that Return did not confirm either follows from the confirm count of exactly 1 after
  // the later click on the button.
  QTest::keyClick(w->window(), Qt::Key_Return);
  QTest::keyClick(w->window(), Qt::Key_A);
  EXPECT_EQ(cancel.count(), 0);
  QTest::keyClick(w->window(), Qt::Key_Escape);
  EXPECT_EQ(cancel.count(), 1);
  // A click on the card does nothing; outside it cancels; the buttons answer.
  auto* card = item("alert_card");
  // 130 is the middle of the 260 wide card, and 12 down is well above the buttons, which start at
  // least 44 below the card's top. Mouse events take window coordinates, hence the mapping.
  QPointF inside = card->mapToScene(QPointF(130, 12));
  QTest::mouseClick(w->window(), Qt::LeftButton, {}, inside.toPoint());
  EXPECT_EQ(cancel.count(), 1);
  // The card starts at x = 420, so x = 20 is clearly outside it.
  QTest::mouseClick(w->window(), Qt::LeftButton, {}, QPoint(20, 300));
  EXPECT_EQ(cancel.count(), 2);
  QPointF ok = item("alert_confirm")->mapToScene(QPointF(114, 14));
  QTest::mouseClick(w->window(), Qt::LeftButton, {}, ok.toPoint());
  EXPECT_EQ(confirm.count(), 1);
  // The alert never closes itself.
  EXPECT_TRUE(exists("alert_card"));
  put(g().find<AlertData>(), &AlertData::destructive, false, &AlertData::destructive_changed);
  put(g().find<AlertData>(), &AlertData::confirm_label, QString("Delete Folder"), &AlertData::confirm_label_changed);
  picture("alert_plain");
}

TEST_F(Frame, ToastWidthAndLooks) {
  EXPECT_FALSE(exists("toast_card"));
  // Set before the text, because the card appears once the text is not empty and should then have
  // its final look.
  put(g().find<Toast>(), &Toast::good, true, &Toast::good_changed);
  put(g().find<Toast>(), &Toast::text, QString("Saved"), &Toast::text_changed);
  QTest::qWait(20);
  ASSERT_TRUE(exists("toast_card"));
  double icon_w = item("toast_icon")->width(), link_w = item("toast_dismiss")->width();
  // The natural width is what the message would take on one line, so the sum below shows that a
  // short text is neither cut nor stretched.
  double msg_w = prop("toast_message", "natural_width").toDouble();
  double width = prop("toast_card", "width").toDouble();
  // The card is as wide as its icon, message and link plus 52 of fixed space. With 16, 40 and 50
  // for the parts that makes 158.
  EXPECT_DOUBLE_EQ(width, icon_w + msg_w + link_w + 20 + 32);
  EXPECT_LT(width, 200);
  EXPECT_EQ(prop("toast_fill", "color").value<QColor>(), QColor("#fbf8f2"));
  EXPECT_EQ(prop("toast_icon", "name").toString(), "checkmark.circle.fill");
  EXPECT_EQ(prop("toast_icon", "color").value<QColor>(), QColor("#1f3fb5"));
  double H = item("content")->height();
  double h = prop("toast_card", "height").toDouble();
  // The card is placed by its bottom edge, 22 above the end of the content.
  EXPECT_DOUBLE_EQ(prop("toast_card", "y").toDouble() + h, H - 22);
  EXPECT_DOUBLE_EQ(prop("toast_card", "x").toDouble(), snap((1100 - width) / 2, 2));
  picture("toast_good");

  // Kept to compare the pointer later: a card that was destroyed and made again for the new text
  // would be a different object.
  QQuickItem* card_before = item("toast_card");
  put(g().find<Toast>(), &Toast::good, false, &Toast::good_changed);
  QString long_text;
  // Thirty copies make some 1500 characters, far more than two lines of the widest card can hold,
  // so both the width limit and the cut are reached.
  for (int i = 0; i < 30; ++i) long_text += "Could not file the recording: the folder is gone. ";
  put(g().find<Toast>(), &Toast::text, long_text, &Toast::text_changed);
  QTest::qWait(20);
  EXPECT_EQ(item("toast_card"), card_before);  // changed in place
  // The width stops growing at the window's width less 80, here 1020, and the message wraps
  // instead.
  EXPECT_DOUBLE_EQ(prop("toast_card", "width").toDouble(), 1100 - 80);
  EXPECT_EQ(prop("toast_message", "line_count").toInt(), 2);
  EXPECT_TRUE(prop("toast_message", "truncated").toBool());
  EXPECT_GT(prop("toast_card", "height").toDouble(), h);
  EXPECT_EQ(prop("toast_fill", "color").value<QColor>(), QColor("#f5e3b3"));
  EXPECT_EQ(prop("toast_icon", "name").toString(), "exclamationmark.triangle.fill");
  picture("toast_warning");

  // Under an open sheet; then gone with an empty text.
  put(g().find<Sheets>(), &Sheets::current, QString("delete"), &Sheets::current_changed);
  picture("toast_under_alert");
  QSignalSpy dismissed(g().find<Toast>(), &Toast::dismissed);
  // The sheet must be closed before the click below, because sheets lie over the toast and would
  // receive it.
  put(g().find<Sheets>(), &Sheets::current, QString(), &Sheets::current_changed);
  QTest::qWait(20);
  QPointF link = item("toast_dismiss")->mapToScene(QPointF(5, 5));
  QTest::mouseClick(w->window(), Qt::LeftButton, {}, link.toPoint());
  EXPECT_EQ(dismissed.count(), 1);
  // The card follows the text, so the test clears the text itself to make the card go away.
  put(g().find<Toast>(), &Toast::text, QString(), &Toast::text_changed);
  QTest::qWait(20);
  EXPECT_FALSE(exists("toast_card"));
}

// The first frame draws the menu bar's titles plainly; the bar made after it
// looks the same, pixel for pixel, and the content does not move.
TEST_F(Frame, TheFirstFramesTitlesLookLikeTheMenuBar) {
  // The window made by SetUp has already drawn its first frame and has its menu bar, so this test
  // needs one of its own that has not been shown.
  auto made = MainWindow::create(frame::kRoot);
  ASSERT_TRUE(made) << made.error().full();
  std::unique_ptr<MainWindow> m = std::move(*made);
  icons::install(*m->g.find<Icons>(), std::make_shared<icons::Icons>());
  m->g.find<Theme>()->scale = 2;
  emit m->g.find<Theme>()->scale_changed();
  m->window()->resize(1100, 700);
  EXPECT_EQ(m->window()->findChild<QObject*>("menu_bar"), nullptr);  // not before the first frame
  QQuickItem* content = m->window()->findChild<QQuickItem*>("content");
  ASSERT_NE(content, nullptr);
  // Taken before the first frame and compared again once the bar exists; equality means the bar's
  // room was reserved from the start.
  double content_y = content->y();
  // Grabbed before show(), while there is no menu bar yet, so this picture holds the plainly drawn
  // titles.
  QImage first = m->window()->grabWindow();
  ASSERT_TRUE(m->show());
  // The shortcuts belong to the window, not to the bar.
  m->window()->requestActivate();
  QSignalSpy picked(m->g.find<AppMenu>(), &AppMenu::picked);
  // Sent without waiting for the bar, which is polled for only afterwards.
  QTest::keyClick(m->window(), Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(picked.count(), 1);
  EXPECT_EQ(picked[0][0].toString(), "add");
  for (int i = 0; i < 100 && !m->window()->findChild<QObject*>("menu_bar"); ++i) QTest::qWait(10);
  auto* bar = m->window()->findChild<QQuickItem*>("menu_bar");
  ASSERT_NE(bar, nullptr);
  // The bar existing does not mean it has been painted, so a little more time passes before the
  // second grab.
  QTest::qWait(30);
  QImage later = m->window()->grabWindow();
  EXPECT_GT(bar->height(), 0);
  EXPECT_EQ(content->y(), content_y);
  EXPECT_EQ(content->y(), bar->height());
  // The bar's height is in logical units but the image is in device pixels: a bar 24 high at ratio
  // 2 covers 48 rows. Only those rows are compared.
  int rows = int(std::lround(bar->height() * later.devicePixelRatio()));
  ASSERT_EQ(first.size(), later.size());
  EXPECT_EQ(first.copy(0, 0, first.width(), rows), later.copy(0, 0, later.width(), rows));
}

// The update item asked for before the bar is made goes in once it is.
TEST_F(Frame, UpdateItemAskedForBeforeTheMenuBarIsMade) {
  // A new window again, since keep() has to be called before the bar is made.
  auto made = MainWindow::create(frame::kRoot);
  ASSERT_TRUE(made) << made.error().full();
  std::unique_ptr<MainWindow> m = std::move(*made);
  int first = 0, second = 0;
  // Two requests for the same window must end as one item that runs the second action, even though
  // neither can be carried out yet.
  update_item::keep(m->window(), [&] { ++first; });
  update_item::keep(m->window(), [&] { ++second; });
  ASSERT_TRUE(m->show());
  for (int i = 0; i < 100 && !m->window()->findChild<QObject*>("menu_updates"); ++i) QTest::qWait(10);
  QObject* menu = m->window()->findChild<QObject*>("app_menu");
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->property("count").toInt(), 1);  // the menu's own items come at its first opening
  QQuickItem* item = nullptr;
  // The menu is known here only as a QObject, so itemAt is called by name through the meta-object.
  // If the call fails, the pointer stays null and the assertion below catches it.
  QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, 0));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->objectName(), "menu_updates");
  QMetaObject::invokeMethod(item, "triggered");
  // The action runs from the event loop and not inside the triggered call, so the loop has to turn
  // before the counts are read.
  QTest::qWait(10);
  EXPECT_EQ(first, 0);  // the last action asked for
  EXPECT_EQ(second, 1);
}

namespace {

// The object names of a menu's items in order, "-" for a separator.
std::vector<std::string> item_names(QObject* menu) {
  std::vector<std::string> out;
  int count = menu->property("count").toInt();
  for (int i = 0; i < count; ++i) {
    // Reset for each position, so a lookup that fails cannot repeat the name of the item before
    // it.
    QQuickItem* item = nullptr;
    QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
    // A separator has no object name, and an empty name is written as "-". A missing item gives
    // the same mark, so the application menu reads "menu_settings", "-", "menu_quit".
    std::string name = item ? item->objectName().toStdString() : "";
    out.push_back(name.empty() ? "-" : name);
  }
  return out;
}

}  // namespace

// The shortcuts work from the start, before any menu has made its items, and
// once the menus have made them; disabled ones do nothing.
TEST_F(Frame, MenuBarShortcutsBeforeAndAfterTheMenusOpened) {
  QObject* bar = w->window()->findChild<QObject*>("menu_bar");
  ASSERT_NE(bar, nullptr);
  // The same keys are pressed twice: first while the menus are still empty, then after each has
  // been opened. The second round would show shortcuts that got lost or fire twice once the items
  // exist.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "no menu opened yet" : "every menu opened");
    if (round == 0) {
      // Finds the menus by the ending of their object names, such as app_menu and file_menu, and
      // confirms that none has made its items.
      for (QObject* menu : bar->findChildren<QObject*>(QRegularExpression("_menu$"))) {
        EXPECT_EQ(menu->property("count").toInt(), 0) << menu->objectName().toStdString();
      }
    }
    // Needed for the second round, which would otherwise start with both flags still true from the
    // end of the first.
    put(g().find<AppMenu>(), &AppMenu::play_enabled, false, &AppMenu::play_enabled_changed);
    put(g().find<AppMenu>(), &AppMenu::speakers_enabled, false, &AppMenu::speakers_enabled_changed);
    // Made anew in each round, so its list starts empty. It also covers the Ctrl+0 presses, whose
    // absence from the final list shows that they were not reported.
    QSignalSpy picked(g().find<AppMenu>(), &AppMenu::picked);
    // Ctrl+0 toggles the list without reaching the logic.
    QTest::keyClick(w->window(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_FALSE(g().find<AppMenu>()->list_shown);
    // The second press restores the list, which leaves the state as the next round expects it.
    QTest::keyClick(w->window(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_TRUE(g().find<AppMenu>()->list_shown);
    QTest::keyClick(w->window(), Qt::Key_Return, Qt::ControlModifier);  // disabled
    QTest::keyClick(w->window(), Qt::Key_K, Qt::ControlModifier);       // disabled
    struct Key {
      Qt::Key key;
      const char* id;
    } keys[] = {{Qt::Key_Comma, "settings"}, {Qt::Key_Q, "quit"}, {Qt::Key_R, "record"}, {Qt::Key_O, "add"}};
    for (const Key& k : keys) QTest::keyClick(w->window(), k.key, Qt::ControlModifier);
    put(g().find<AppMenu>(), &AppMenu::play_enabled, true, &AppMenu::play_enabled_changed);
    put(g().find<AppMenu>(), &AppMenu::speakers_enabled, true, &AppMenu::speakers_enabled_changed);
    QTest::keyClick(w->window(), Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(w->window(), Qt::Key_Left, Qt::ControlModifier);
    QTest::keyClick(w->window(), Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(w->window(), Qt::Key_K, Qt::ControlModifier);
    std::vector<std::string> got;
    for (const auto& call : picked) got.push_back(call[0].toString().toStdString());
    // Comparing the whole sequence checks the order and also that nothing extra came in: the two
    // presses made while disabled would appear before "settings".
    EXPECT_EQ(got, (std::vector<std::string>{"settings", "quit", "record", "add", "play", "back", "forward", "speakers"}));
    if (round == 0) {
      // Each menu opened and closed once, as a click on its title does.
      int menus = bar->property("count").toInt();
      for (int i = 0; i < menus; ++i) {
        QQuickItem* title = nullptr;
        QMetaObject::invokeMethod(bar, "itemAt", Q_RETURN_ARG(QQuickItem*, title), Q_ARG(int, i));
        ASSERT_NE(title, nullptr);
        QObject* menu = title->property("menu").value<QObject*>();
        ASSERT_NE(menu, nullptr);
        // Opening is what makes a menu's items. The count is checked after closing, so the items
        // must also stay.
        QMetaObject::invokeMethod(menu, "open");
        QTest::qWait(10);
        QMetaObject::invokeMethod(menu, "close");
        EXPECT_GT(menu->property("count").toInt(), 0) << i;
      }
    }
  }
}

// Each menu's items once it has opened: their order, titles, shortcuts and
// enabled states, which follow the logic's globals; a picture of each menu
// opened under its title.
TEST_F(Frame, MenuBar) {
  // The starting state of an item: its title, its shortcut as text (empty if it has none) and
  // whether it can be chosen. The forward, finder and pocket items are checked only for their
  // place in the menus below.
  struct Case {
    const char* item;
    const char* title;
    const char* keys;
    bool enabled;
  } cases[] = {
      {"menu_record", "Record", "Ctrl+R", true},          {"menu_add", "Add Audio File…", "Ctrl+O", true},
      {"menu_wispr", "Import from Wispr", "", false},      {"menu_settings", "Settings…", "Ctrl+,", true},
      {"menu_quit", "Quit kavro", "Ctrl+Q", true},         {"menu_list", "Hide Recordings List", "Ctrl+0", true},
      {"menu_play", "Play", "Ctrl+Return", false},         {"menu_back", "Back 5 Seconds", "Ctrl+Left", false},
      {"menu_speed", "Speed 1×", "", true},                {"menu_move", "Move to Memos", "", false},
      {"menu_speakers", "Confirm Speakers…", "Ctrl+K", false}, {"menu_delete", "Delete Conversation…", "", false},
      {"menu_acknowledgements", "Acknowledgements", "", false},
  };
  QObject* bar = w->window()->findChild<QObject*>("menu_bar");
  ASSERT_NE(bar, nullptr);
  const std::vector<std::pair<std::string, std::vector<std::string>>> menus = {
      {"kavro", {"menu_settings", "-", "menu_quit"}},
      {"File", {"menu_record", "menu_add", "-", "menu_wispr", "menu_pocket"}},
      {"View", {"menu_list"}},
      {"Playback", {"menu_play", "menu_back", "menu_forward", "-", "menu_speed"}},
      {"Recording", {"menu_move", "menu_speakers", "menu_finder", "-", "menu_delete"}},
      {"Help", {"menu_acknowledgements"}},
  };
  // Fatal on purpose, since the loop below uses the same index for the bar's titles and for this
  // table.
  ASSERT_EQ(bar->property("count").toInt(), int(menus.size()));
  for (int i = 0; i < int(menus.size()); ++i) {
    QQuickItem* title = nullptr;
    QMetaObject::invokeMethod(bar, "itemAt", Q_RETURN_ARG(QQuickItem*, title), Q_ARG(int, i));
    ASSERT_NE(title, nullptr);
    QObject* menu = title->property("menu").value<QObject*>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->property("title").toString().toStdString(), menus[i].first);
    QPointF middle = title->mapToScene(QPointF(title->width() / 2, title->height() / 2));
    // A real click on the title, unlike the direct open call in the shortcut test, so the title's
    // own mouse handling is covered too.
    QTest::mouseClick(w->window(), Qt::LeftButton, {}, middle.toPoint());
    QTest::qWait(20);
    EXPECT_TRUE(menu->property("visible").toBool()) << menus[i].first;
    EXPECT_EQ(item_names(menu), menus[i].second) << menus[i].first;
    // Every row is drawn whole: as wide as its title and shortcut want.
    for (int k = 0; k < menu->property("count").toInt(); ++k) {
      QQuickItem* row = nullptr;
      QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, k));
      ASSERT_NE(row, nullptr);
      EXPECT_GE(row->width(), row->implicitWidth()) << row->objectName().toStdString();
    }
    picture(("menu_" + std::to_string(i)).c_str());
    // A second click on the same spot closes the menu, so that no open menu is in the way of the
    // next title.
    QTest::mouseClick(w->window(), Qt::LeftButton, {}, middle.toPoint());
    QTest::qWait(20);
    EXPECT_FALSE(menu->property("visible").toBool()) << menus[i].first;
  }
  // Settings and Quit sit in the application menu, the first one, not in File.
  QObject* app_menu = bar->findChild<QObject*>("app_menu");
  ASSERT_NE(app_menu, nullptr);
  EXPECT_EQ(app_menu->property("title").toString(), "kavro");
  for (const char* name : {"menu_settings", "menu_quit"}) {
    EXPECT_NE(app_menu->findChild<QObject*>(name), nullptr) << name;
    EXPECT_EQ(bar->findChild<QObject*>("file_menu")->findChild<QObject*>(name), nullptr) << name;
  }
  // Runs after the loop that opened each menu, because the items do not exist before that and the
  // lookups would return null.
  for (const Case& c : cases) {
    QObject* i = bar->findChild<QObject*>(c.item);
    ASSERT_NE(i, nullptr) << c.item;
    EXPECT_EQ(i->property("text").toString(), c.title) << c.item;
    EXPECT_EQ(i->property("keys").toString(), c.keys) << c.item;
    EXPECT_EQ(i->property("enabled").toBool(), c.enabled) << c.item;
  }
  QSignalSpy picked(g().find<AppMenu>(), &AppMenu::picked);
  // Ctrl+0 toggles the list without reaching the logic.
  QTest::keyClick(w->window(), Qt::Key_0, Qt::ControlModifier);
  EXPECT_FALSE(g().find<AppMenu>()->list_shown);
  EXPECT_EQ(bar->findChild<QObject*>("menu_list")->property("text").toString(), "Show Recordings List");
  QTest::keyClick(w->window(), Qt::Key_0, Qt::ControlModifier);
  EXPECT_TRUE(g().find<AppMenu>()->list_shown);
  // Disabled items' shortcuts do nothing; enabled ones report their id.
  QTest::keyClick(w->window(), Qt::Key_Return, Qt::ControlModifier);
  QTest::keyClick(w->window(), Qt::Key_R, Qt::ControlModifier);
  put(g().find<AppMenu>(), &AppMenu::play_enabled, true, &AppMenu::play_enabled_changed);
  put(g().find<AppMenu>(), &AppMenu::playing, true, &AppMenu::playing_changed);
  EXPECT_EQ(bar->findChild<QObject*>("menu_play")->property("text").toString(), "Pause");
  EXPECT_TRUE(bar->findChild<QObject*>("menu_play")->property("enabled").toBool());
  QTest::keyClick(w->window(), Qt::Key_Return, Qt::ControlModifier);
  // Only Ctrl+R and the second Ctrl+Return are counted. The two Ctrl+0 presses and the Ctrl+Return
  // made while play was disabled left nothing.
  ASSERT_EQ(picked.count(), 2);
  EXPECT_EQ(picked[0][0].toString(), "record");
  EXPECT_EQ(picked[1][0].toString(), "play");
  // Choosing an item does what its shortcut does.
  QMetaObject::invokeMethod(bar->findChild<QObject*>("menu_wispr"), "triggered");
  QMetaObject::invokeMethod(bar->findChild<QObject*>("menu_list"), "triggered");
  // One new entry, from the import item; the list item changed list_shown without a report. The
  // import item is disabled at this point, but calling triggered by name does not go through the
  // enabled check that a click or key would meet.
  ASSERT_EQ(picked.count(), 3);
  EXPECT_EQ(picked[2][0].toString(), "import:wispr");
  EXPECT_FALSE(g().find<AppMenu>()->list_shown);
  QMetaObject::invokeMethod(bar->findChild<QObject*>("menu_list"), "triggered");
  EXPECT_TRUE(g().find<AppMenu>()->list_shown);
  picture("window");
}

TEST_F(Frame, UpdateItemIsKeptOnceAtTheTopOfTheApplicationMenu) {
  QObject* menu = w->window()->findChild<QObject*>("app_menu");
  ASSERT_NE(menu, nullptr);
  auto item_at = [&](int i) {
    QQuickItem* item = nullptr;
    QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
    return item;
  };
  // Counted before the item is added, so the test does not depend on whether the menu has already
  // made its own items.
  int before = menu->property("count").toInt();
  int first = 0, second = 0;
  update_item::keep(w->window(), [&] { ++first; });
  update_item::keep(w->window(), [&] { ++second; });
  // Two calls add one item: the second finds the first one's item and replaces its action.
  ASSERT_EQ(menu->property("count").toInt(), before + 1);
  QQuickItem* item = item_at(0);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->objectName(), "menu_updates");
  EXPECT_EQ(item->property("text").toString(), "Check for Updates…");
  EXPECT_TRUE(item->property("enabled").toBool());
  // The call runs at once on this thread and the menu makes its items while opening, so they can
  // be read without waiting.
  QMetaObject::invokeMethod(menu, "open");
  ASSERT_NE(item_at(1), nullptr);  // the menu's own items come after it
  EXPECT_EQ(item_at(1)->objectName(), "menu_settings");
  picture("app_menu");
  QMetaObject::invokeMethod(menu, "close");
  // A choice runs the last action, once the menu's own handling is over.
  QMetaObject::invokeMethod(item, "triggered");
  // Still 0 right after the choice, because the action is put off until the event loop runs; the
  // wait below lets it happen.
  EXPECT_EQ(second, 0);
  QTest::qWait(10);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  // A window without an application menu is left alone.
  update_item::keep(nullptr, [] {});
}
