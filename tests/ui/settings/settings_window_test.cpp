// The settings window offscreen over a SettingsData filled from C++ whose
// every callback is recorded: which parts exist in each state, where the
// frame and the rows put things, the stepper, the menus, the key fields,
// the e-mail and uv fields, and texts shown as they are.
#include <QFontInfo>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ui/window/settings_data.h"
#include "tests/support/scene.h"
#include "tests/ui/controls/support/controls.h"

Q_IMPORT_QML_PLUGIN(Kavro_WindowPlugin)
Q_IMPORT_QML_PLUGIN(Kavro_SettingsPlugin)

using controls_test::find_in;
using controls_test::pos_in;
using ui_test::Scene;
namespace fs = std::filesystem;

namespace {

// The window draws at scale 2, as the snapshots do (set before the
// application starts).
const bool kScaled = qputenv("QT_SCALE_FACTOR", "2");

// Every callback of a SettingsData, as "name(arg, …)" in the order each
// signal was raised.
class Calls {
 public:
  explicit Calls(QObject* o) {
    const QMetaObject* m = o->metaObject();
    for (int i = m->methodOffset(); i < m->methodCount(); ++i) {
      QMetaMethod method = m->method(i);
      std::string name = method.name().toStdString();
      if (method.methodType() != QMetaMethod::Signal || name.ends_with("_changed")) continue;
      spies_[name] = std::make_unique<QSignalSpy>(o, method);
    }
  }
  // The calls since the last look, grouped by callback.
  std::vector<std::string> take() {
    std::vector<std::string> out;
    for (auto& [name, spy] : spies_) {
      for (const QList<QVariant>& args : *spy) {
        std::string call = name + "(";
        for (qsizetype i = 0; i < args.size(); ++i) call += (i ? ", " : "") + args[i].toString().toStdString();
        out.push_back(call + ")");
      }
      spy->clear();
    }
    return out;
  }

 private:
  std::map<std::string, std::unique_ptr<QSignalSpy>> spies_;
};

using List = std::vector<std::string>;

// The markup's warnings while a test runs: a failed binding is a fault.
std::vector<std::string>& warnings() {
  static std::vector<std::string> w;
  return w;
}
void keep_warning(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type != QtDebugMsg && text.contains("qrc:/")) warnings().push_back(text.toStdString());
}

const char* const kSlots[] = {"login_status",           "updates_block",        "claude_code_state",
                              "api_key_block",          "key_test_line",        "claude_code_connection",
                              "desktop_app_connection", "connection_status",    "calendar_allow_row",
                              "calendar_access_note",   "my_emails_row",        "my_emails_note",
                              "calendar_list"};

class SettingsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    warnings().clear();
    qInstallMessageHandler(keep_warning);
    s.install_icons();
    ASSERT_TRUE(s.load("import Kavro.Window\nItem { }"));
    d = s.engine().singletonInstance<SettingsData*>(qmlTypeId("Kavro.Window", 1, 0, "SettingsData"));
    ASSERT_TRUE(d);
    calls = std::make_unique<Calls>(d);
    PUT(d, model, QStringLiteral("sonnet"));
    PUT(d, note_language_name, QStringLiteral("As spoken"));
    PUT(d, library_path, QStringLiteral("/home/ada/kavro/library"));
    PUT(d, auto_since, QStringLiteral("Fri 5 Jan 2024"));
    PUT(d, voice_memos, QStringLiteral("There is no Sound Recorder folder on this computer yet."));
  }
  void TearDown() override {
    win.reset();
    qInstallMessageHandler(nullptr);
    EXPECT_EQ(warnings(), List{});
  }

  void open() {
    QQmlComponent c(&s.engine(), QUrl("qrc:/Kavro/Settings/SettingsWindow.qml"));
    QObject* made = c.create();
    for (const auto& e : c.errors()) ADD_FAILURE() << e.toString().toStdString();
    win.reset(qobject_cast<QQuickWindow*>(made));
    ASSERT_TRUE(win);
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
    settle();
  }
  void settle() {
    QSignalSpy drawn(win.get(), &QQuickWindow::frameSwapped);
    win->contentItem()->update();
    drawn.wait(300);
    QCoreApplication::processEvents();
  }
  QQuickItem* item(const char* name) { return find_in(win->contentItem(), name); }
  QQuickItem* form() { return item("form"); }
  QObject* scroll() { return item("scroll"); }
  bool present(const char* slot) {
    QQuickItem* loader = item(slot);
    return loader && loader->property("item").value<QQuickItem*>() != nullptr;
  }
  QRectF rect_in(QQuickItem* i, QQuickItem* ancestor) {
    QPointF p = pos_in(i, ancestor);
    return {p.x(), p.y(), i->width(), i->height()};
  }
  // Scrolls the item into view, then clicks its middle.
  void click(QQuickItem* i, QPointF at = {-1, -1}) {
    ASSERT_TRUE(i);
    QPointF in_form = pos_in(i, form());
    double top = in_form.y() + form()->y();
    scroll()->setProperty("contentY", std::max(0.0, top - 300));
    settle();
    if (at.x() < 0) at = {i->width() / 2, i->height() / 2};
    QPointF p = i->mapToScene(at);
    QTest::mouseClick(win.get(), Qt::LeftButton, {}, p.toPoint());
    settle();
  }
  // The menu pop-ups a button holds that are open.
  std::vector<QObject*> menus(QQuickItem* button) {
    std::vector<QObject*> out;
    for (QObject* o : button->findChildren<QObject*>("menu"))
      if (o->property("opened").toBool()) out.push_back(o);
    return out;
  }

  Scene s;
  SettingsData* d = nullptr;
  std::unique_ptr<Calls> calls;
  std::unique_ptr<QQuickWindow> win;
};

}  // namespace

// Each conditional part exists exactly while its condition holds; a string
// is compared with "" exactly and an access value outside 0..3 fills no
// calendar part. The sixteen constant parts are always there.
TEST_F(SettingsWindowTest, EachConditionalPartExistsWhileItsConditionHolds) {
  struct Case {
    const char* what;
    std::function<void(SettingsData*)> set;
    List shown;
  } cases[] = {
      {"nothing found, not asked", [](SettingsData*) {}, {"claude_code_state", "calendar_allow_row"}},
      {"access granted", [](SettingsData* d) { PUT(d, calendar_access, 1); },
       {"claude_code_state", "my_emails_row", "my_emails_note", "calendar_list"}},
      {"access refused", [](SettingsData* d) { PUT(d, calendar_access, 2); }, {"claude_code_state", "calendar_access_note"}},
      {"no calendar", [](SettingsData* d) { PUT(d, calendar_access, 3); }, {"claude_code_state", "calendar_access_note"}},
      {"access 4", [](SettingsData* d) { PUT(d, calendar_access, 4); }, {"claude_code_state"}},
      {"access -1", [](SettingsData* d) { PUT(d, calendar_access, -1); }, {"claude_code_state"}},
      {"API key, no test", [](SettingsData* d) { PUT(d, use_api_key, true); }, {"api_key_block", "calendar_allow_row"}},
      {"API key and a test line",
       [](SettingsData* d) {
         PUT(d, use_api_key, true);
         PUT(d, key_test, QStringLiteral("The key works."));
       },
       {"api_key_block", "key_test_line", "calendar_allow_row"}},
      {"a test line under Claude Code", [](SettingsData* d) { PUT(d, key_test, QStringLiteral("The key works.")); },
       {"claude_code_state", "calendar_allow_row"}},
      {"self-updating", [](SettingsData* d) { PUT(d, self_updating, true); },
       {"updates_block", "claude_code_state", "calendar_allow_row"}},
      {"both clients found and a message",
       [](SettingsData* d) {
         PUT(d, claude_code_found, true);
         PUT(d, desktop_app_found, true);
         PUT(d, mcp_problem, QStringLiteral(" "));
       },
       {"claude_code_state", "claude_code_connection", "desktop_app_connection", "connection_status",
        "calendar_allow_row"}},
      {"only the desktop app", [](SettingsData* d) { PUT(d, desktop_app_found, true); },
       {"claude_code_state", "desktop_app_connection", "calendar_allow_row"}},
      {"a one-space login problem", [](SettingsData* d) { PUT(d, login_problem, QStringLiteral(" ")); },
       {"login_status", "claude_code_state", "calendar_allow_row"}},
  };
  open();
  for (const auto& c : cases) {
    // Back to the first case's state, then this case's changes.
    PUT(d, calendar_access, 0);
    PUT(d, use_api_key, false);
    PUT(d, key_test, QString());
    PUT(d, self_updating, false);
    PUT(d, claude_code_found, false);
    PUT(d, desktop_app_found, false);
    PUT(d, mcp_problem, QString());
    PUT(d, login_problem, QString());
    c.set(d);
    settle();
    List shown;
    for (const char* slot : kSlots)
      if (present(slot)) shown.push_back(slot);
    EXPECT_EQ(shown, c.shown) << c.what;
    auto headings = controls_test::all_in(form(), "heading_text");
    EXPECT_EQ(headings.size(), d->self_updating ? 8u : 7u) << c.what;
    EXPECT_EQ(controls_test::all_in(form(), "divider").size() >= 9, true) << c.what;
    if (d->calendar_access == 4 || d->calendar_access == -1) {
      EXPECT_EQ(find_in(item("calendar_section"), "panel")->height(), 0) << c.what;
    }
  }
  EXPECT_EQ(calls->take(), List{});
}

// The frame and the rows where the layout puts them in the 540-wide window.
TEST_F(SettingsWindowTest, TheFrameAndTheRowsSitWhereTheLayoutPutsThem) {
  PUT(d, use_api_key, true);
  PUT(d, calendar_access, 0);
  open();
  EXPECT_EQ(win->width(), 540);
  EXPECT_EQ(win->height(), 700);
  EXPECT_EQ(win->minimumWidth(), 540);
  EXPECT_EQ(win->maximumHeight(), 700);
  EXPECT_EQ(win->title(), "kavro Settings");
  QQuickItem* content = win->contentItem();
  // Every panel 500 wide at x 20, every heading's text at x 30.
  auto panels = controls_test::all_in(form(), "panel");
  ASSERT_EQ(panels.size(), 7u);
  for (QQuickItem* p : panels) {
    EXPECT_EQ(rect_in(p, content).x(), 20);
    EXPECT_EQ(p->width(), 500);
  }
  for (QQuickItem* h : controls_test::all_in(form(), "heading_text")) {
    EXPECT_EQ(rect_in(h, content).x(), 30);
    EXPECT_EQ(h->height(), 15);
  }
  // The first heading 12 below the top; each panel 22 below its section's top.
  EXPECT_EQ(rect_in(find_in(item("startup_section"), "heading_text"), content).y(), 12);
  for (const char* section : {"startup_section", "library_section", "claude_section", "calendar_section"})
    EXPECT_EQ(find_in(item(section), "panel")->y(), 22) << section;

  struct Case {
    const char* row;
    const char* part;  // empty: the row itself
    QRectF in_panel;   // a negative length is not checked
  } cases[] = {
      {"folder_row", "", {0, -1, 500, 40}},
      {"uv_row", "", {0, -1, 500, 40}},
      {"pocket_row", "", {0, -1, 500, 40}},
      {"pocket_row", "pocket_key", {270, -1, 220, 22}},
      {"api_key_block", "api_key", {-1, -1, 220, 22}},
      {"calendar_allow_row", "allow", {10, 9, -1, 22}},
      {"calendar_allow_row", "", {0, 0, 500, 40}},
  };
  for (const auto& c : cases) {
    QQuickItem* row = item(c.row);
    ASSERT_TRUE(row) << c.row;
    QQuickItem* part = *c.part ? find_in(row, c.part) : row;
    ASSERT_TRUE(part) << c.row << " " << c.part;
    QQuickItem* panel = row->parentItem();
    while (panel && panel->objectName() != "panel") panel = panel->parentItem();
    ASSERT_TRUE(panel);
    QRectF r = rect_in(part, panel);
    if (*c.part) r.moveTop(r.y() - rect_in(row, panel).y());
    if (c.in_panel.x() >= 0) { EXPECT_EQ(r.x(), c.in_panel.x()) << c.row << " " << c.part; }
    if (c.in_panel.y() >= 0) { EXPECT_EQ(r.y(), c.in_panel.y()) << c.row << " " << c.part; }
    if (c.in_panel.width() >= 0) { EXPECT_EQ(r.width(), c.in_panel.width()) << c.row << " " << c.part; }
    if (c.in_panel.height() >= 0) { EXPECT_EQ(r.height(), c.in_panel.height()) << c.row << " " << c.part; }
  }
  // The uv field reaches from its title to 10 before the right edge; the
  // API key field and "Test" sit against the right padding, 12 apart.
  QQuickItem* uv = find_in(item("uv_row"), "uv_field");
  EXPECT_EQ(uv->x() + uv->width(), 490);
  EXPECT_GT(uv->x(), 22);
  QQuickItem* test = find_in(item("api_key_block"), "test");
  EXPECT_EQ(test->x() + test->width(), 490);
  EXPECT_EQ(find_in(item("api_key_block"), "api_key")->x() + 220 + 12, test->x());

  // Note rows: 38 for one line, else the note's height + 18.
  for (const char* name : {"library_note", "since_note", "import_note", "recordings_note"}) {
    QQuickItem* row = item(name);
    double note = find_in(row, "note")->height();
    EXPECT_EQ(row->height(), std::max(38.0, note + 18)) << name;
  }
  EXPECT_EQ(item("library_note")->height(), 38);
  EXPECT_GT(item("recordings_note")->height(), 38);
  // Text-and-control rows: the text's height (at least 22) + 18, the control
  // centred in the inner height.
  for (const char* name : {"minutes_row", "model_row", "language_row"}) {
    QQuickItem* row = item(name);
    QQuickItem* text = find_in(row, name == std::string("minutes_row") ? "minutes_text" : "row_text");
    double block = text->property("block_height").toDouble();
    EXPECT_EQ(row->height(), std::max(38.0, std::max(block, 22.0) + 18)) << name;
    QQuickItem* control = find_in(row, name == std::string("minutes_row") ? "stepper" : "popup_button");
    EXPECT_EQ(control->y(), 9 + std::max(row->height() - 40, 0.0) / 2) << name;
    EXPECT_EQ(control->x() + control->width(), 490) << name;
    EXPECT_EQ(control->height(), 22) << name;
  }
  // The pop-up button: its label's width + 34, the label 9 in.
  QQuickItem* button = find_in(item("model_row"), "popup_button");
  QQuickItem* label = find_in(button, "label");
  EXPECT_EQ(button->width(), label->property("natural_width").toDouble() + 34);
  EXPECT_EQ(label->x(), 9);

  // A title bar of 28 moves the form down by 28 and makes it 28 taller.
  double top = rect_in(find_in(item("startup_section"), "heading_text"), content).y();
  double height = win->property("form_height").toDouble();
  s.theme().titlebar_height = 28;
  emit s.theme().titlebar_height_changed();
  settle();
  EXPECT_EQ(rect_in(find_in(item("startup_section"), "heading_text"), content).y(), top + 28);
  EXPECT_EQ(win->property("form_height").toDouble(), height + 28);
  // Hiding the updates section leaves no gap: Library 20 below Startup.
  QQuickItem* startup = item("startup_section");
  EXPECT_EQ(item("library_section")->y(), startup->y() + startup->height() + 20);
  PUT(d, self_updating, true);
  settle();
  QQuickItem* updates = item("updates_block");
  EXPECT_EQ(updates->y(), startup->y() + startup->height() + 20);
  EXPECT_EQ(item("library_section")->y(), updates->y() + updates->height() + 20);
  EXPECT_EQ(find_in(updates, "panel")->width(), 500);
}

// The stepper sends one minute up or down, held to 0..60, also when that is
// the value shown; while automatic processing is off it is dimmed and sends
// nothing.
TEST_F(SettingsWindowTest, TheStepperSendsTheNextMinutesWithinItsRange) {
  PUT(d, auto_process, true);
  open();
  QQuickItem* stepper = item("stepper");
  QQuickItem* up = find_in(stepper, "step_up");
  QQuickItem* down = find_in(stepper, "step_down");
  struct Case {
    int minutes;
    QQuickItem* half;
    List sent;
  } cases[] = {
      {0, down, {"min_minutes_edited(0)"}},
      {0, up, {"min_minutes_edited(1)"}},
      {60, up, {"min_minutes_edited(60)"}},
      {60, down, {"min_minutes_edited(59)"}},
      {25, up, {"min_minutes_edited(26)"}},
  };
  for (const auto& c : cases) {
    PUT(d, min_minutes, c.minutes);
    settle();
    click(c.half);
    EXPECT_EQ(calls->take(), c.sent) << c.minutes;
  }
  // The text follows the stored value only.
  PUT(d, min_minutes, 0);
  settle();
  EXPECT_EQ(find_in(item("minutes_text"), "text")->property("text").toString(), "Skip short recordings: off");
  PUT(d, min_minutes, 60);
  settle();
  EXPECT_EQ(find_in(item("minutes_text"), "text")->property("text").toString(), "Skip recordings shorter than 60 min");

  PUT(d, auto_process, false);
  settle();
  click(up);
  click(down);
  EXPECT_EQ(calls->take(), List{});
  EXPECT_EQ(controls_test::color_of(find_in(stepper, "up_chevron")), s.theme().label_tertiary);
  EXPECT_EQ(find_in(item("minutes_text"), "text")->property("color").value<QColor>(), s.theme().label_tertiary);
}

// Two openings leave one menu; a pick closes it and sends the key; a click
// outside closes it and sends nothing; the button's label follows the
// stored value.
TEST_F(SettingsWindowTest, TheMenusOpenOnceAndSendTheKeyPicked) {
  open();
  QQuickItem* button = find_in(item("language_row"), "popup_button");
  QQuickItem* opener = find_in(button, "opener");
  click(opener);
  ASSERT_EQ(menus(button).size(), 1u);
  // A second opening closes the first copy.
  QMetaObject::invokeMethod(button, "open");
  settle();
  auto open_now = menus(button);
  ASSERT_EQ(open_now.size(), 1u);
  // The panel's first row lies over the button, 6 left and 5 up.
  auto* popup_item = open_now[0]->property("contentItem").value<QQuickItem*>();
  ASSERT_TRUE(popup_item);
  QPointF at = pos_in(popup_item, button);
  EXPECT_EQ(at, QPointF(-6, -5));
  QQuickItem* spoken = find_in(popup_item, "row0");
  ASSERT_TRUE(spoken);
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, spoken->mapToScene({20, 12}).toPoint());
  settle();
  EXPECT_EQ(calls->take(), List{"note_language_picked(auto)"});
  EXPECT_TRUE(menus(button).empty());
  // The label is the stored name, not the pick.
  EXPECT_EQ(find_in(button, "label")->property("text").toString(), "As spoken");

  QQuickItem* model = find_in(item("model_row"), "popup_button");
  click(find_in(model, "opener"));
  ASSERT_EQ(menus(model).size(), 1u);
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, QPoint(30, 30));
  settle();
  EXPECT_TRUE(menus(model).empty());
  EXPECT_EQ(calls->take(), List{});
  click(find_in(model, "opener"));
  QQuickItem* haiku = find_in(menus(model).at(0)->property("contentItem").value<QQuickItem*>(), "row2");
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, haiku->mapToScene({20, 12}).toPoint());
  settle();
  EXPECT_EQ(calls->take(), List{"model_picked(haiku)"});
  for (auto [stored, shown] : {std::pair{"opus", "Opus"}, {"haiku", "Haiku"}, {"sonnet", "Sonnet"}, {"", "Sonnet"}, {"gpt", "Sonnet"}}) {
    PUT(d, model, QString(stored));
    settle();
    EXPECT_EQ(find_in(model, "label")->property("text").toString(), shown) << stored;
  }
}

// The API key block: "Test" enabled by any text (spaces too) while no test
// runs; typing writes SettingsData.api_key and sends nothing; Return and
// "Test" send the text; the test line's hourglass wins over the failure.
TEST_F(SettingsWindowTest, TheApiKeyBlockAndItsTestLine) {
  PUT(d, use_api_key, true);
  open();
  QQuickItem* test = find_in(item("api_key_block"), "test");
  struct Case {
    QString key;
    bool testing, enabled;
  } cases[] = {{"", false, false}, {"   ", false, true}, {"sk-ant-x", false, true}, {"sk-ant-x", true, false}};
  for (const auto& c : cases) {
    PUT(d, api_key, c.key);
    PUT(d, key_testing, c.testing);
    settle();
    EXPECT_EQ(test->isEnabled(), c.enabled) << c.key.toStdString() << c.testing;
  }
  PUT(d, key_testing, false);
  PUT(d, api_key, QString());
  settle();
  QQuickItem* field = find_in(item("api_key_block"), "api_key");
  click(field);
  controls_test::type(win.get(), "sk-1");
  EXPECT_EQ(d->api_key, "sk-1");
  EXPECT_EQ(calls->take(), List{});
  auto* input = field->property("input").value<QQuickItem*>();
  EXPECT_EQ(input->property("echoMode").toInt(), 2);  // TextInput.Password
  QTest::keyClick(win.get(), Qt::Key_Return);
  click(test);
  EXPECT_EQ(calls->take(), (List{"key_saved(sk-1)", "key_test_asked(sk-1)"}));

  struct Line {
    bool testing, failed;
    const char* icon;
  } lines[] = {{true, true, "hourglass"},
               {true, false, "hourglass"},
               {false, true, "exclamationmark.triangle.fill"},
               {false, false, "checkmark"}};
  PUT(d, key_test, QStringLiteral("This key was refused."));
  for (const auto& l : lines) {
    PUT(d, key_testing, l.testing);
    PUT(d, key_test_failed, l.failed);
    settle();
    QQuickItem* icon = find_in(item("key_test_line"), "icon");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->property("name").toString(), l.icon) << l.testing << l.failed;
    EXPECT_EQ(controls_test::color_of(icon), s.theme().label_secondary);
  }
}

// The focus request is cleared whether the block is made with it or is
// already open when it comes, and the field then holds the focus.
TEST_F(SettingsWindowTest, TheKeyFieldTakesTheFocusWhenAskedAndClearsTheRequest) {
  open();
  auto focused = [&] {
    QQuickItem* field = find_in(item("api_key_block"), "api_key");
    return field && field->property("input").value<QQuickItem*>()->hasActiveFocus();
  };
  for (int round = 0; round < 2; ++round) {
    d->wants_key_focus = true;
    emit d->wants_key_focus_changed();
    if (round == 0) PUT(d, use_api_key, true);  // made while asked
    for (int i = 0; i < 50 && d->wants_key_focus; ++i) QTest::qWait(10);
    EXPECT_FALSE(d->wants_key_focus) << round;
    EXPECT_TRUE(focused()) << round;
    // Away from the field, for the second request to bring it back.
    win->contentItem()->forceActiveFocus();
  }
}

// The Pocket key field is masked and tied both ways; typing enables the
// Pocket switch at once and sends nothing; Return sends the text.
TEST_F(SettingsWindowTest, ThePocketKeyFieldIsTiedBothWays) {
  open();
  QQuickItem* field = item("pocket_key");
  QQuickItem* pocket = item("pocket_auto");
  EXPECT_FALSE(pocket->property("enabled").toBool());
  EXPECT_EQ(find_in(field, "placeholder")->property("text").toString(), "pk_\u2026");
  click(field);
  controls_test::type(win.get(), "pk_9");
  EXPECT_EQ(d->pocket_key, "pk_9");
  EXPECT_TRUE(pocket->property("enabled").toBool());
  EXPECT_EQ(calls->take(), List{});
  QTest::keyClick(win.get(), Qt::Key_Return);
  EXPECT_EQ(calls->take(), List{"pocket_key_saved(pk_9)"});
  // A key the logic puts in shows in the field (masked).
  PUT(d, pocket_key, QStringLiteral("pk_stored"));
  settle();
  EXPECT_EQ(field->property("text").toString(), "pk_stored");
  EXPECT_EQ(field->property("input").value<QQuickItem*>()->property("displayText").toString(),
            QString(9, QChar(0x2022)));
}

// The uv and e-mail fields follow their property until the user types, then
// keep the typed text through a refill; Return sends it as typed.
TEST_F(SettingsWindowTest, TheOneWayFieldsKeepTypedTextThroughARefill) {
  PUT(d, calendar_access, 1);
  PUT(d, uv_path, QStringLiteral("/usr/bin/uv"));
  PUT(d, my_emails, QStringLiteral("ada@example.org"));
  open();
  struct Case {
    const char* field;
    std::function<void(const QString&)> refill;
    const char* sent;
  } cases[] = {
      {"uv_field", [&](const QString& t) { PUT(d, uv_path, t); }, "uv_edited(/usr/bin/uvx)"},
      {"emails", [&](const QString& t) { PUT(d, my_emails, t); }, "my_emails_edited(ada@example.org;B@x.org)"},
  };
  for (const auto& c : cases) {
    QQuickItem* field = item(c.field);
    c.refill("/refilled");
    settle();
    EXPECT_EQ(field->property("text").toString(), "/refilled") << c.field;
    c.refill(c.field == std::string("uv_field") ? "/usr/bin/uv" : "ada@example.org");
    click(field);
    QTest::keyClick(win.get(), Qt::Key_End);
    controls_test::type(win.get(), c.field == std::string("uv_field") ? "x" : ";B@x.org");
    QString typed = field->property("text").toString();
    c.refill("normalised");
    settle();
    EXPECT_EQ(field->property("text").toString(), typed) << c.field;
    QTest::keyClick(win.get(), Qt::Key_Return);
    EXPECT_EQ(calls->take(), List{c.sent});
  }
  EXPECT_EQ(find_in(item("uv_row"), "uv_field")->property("password").toBool(), false);
}

// Texts from outside are drawn as they are: markup in a calendar's name,
// the library path, a status line and a problem line stay literal.
TEST_F(SettingsWindowTest, DataTextsAreShownLiterally) {
  PUT(d, calendar_access, 1);
  PUT(d, library_path, QStringLiteral("/home/<b>ada</b>/library"));
  PUT(d, login_problem, QStringLiteral("<i>denied</i>"));
  PUT(d, mcp_problem, QStringLiteral("<a href='x'>bad</a>"));
  PUT(d, claude_code_found, true);
  d->calendars->update({QVariant::fromValue(CalendarRow{.account = "<u>Home</u>", .id = "c1", .title = "<b>Work</b>", .on = false}),
                        QVariant::fromValue(CalendarRow{.account = "", .id = "c2", .title = "Plain", .on = true})},
                       "id");
  open();
  auto rows = controls_test::all_in(item("calendar_list"), "calendar_row");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->height(), 38);
  std::vector<QQuickItem*> texts;
  for (QQuickItem* root : {item("library_path"), item("login_status"), item("connection_status"), rows[0]})
    for (QQuickItem* t : root->findChildren<QQuickItem*>())
      if (t->metaObject()->indexOfProperty("textFormat") >= 0 && !t->property("text").toString().isEmpty())
        texts.push_back(t);
  ASSERT_GE(texts.size(), 5u);
  for (QQuickItem* t : texts) EXPECT_EQ(t->property("textFormat").toInt(), Qt::PlainText) << t->property("text").toString().toStdString();
  EXPECT_EQ(find_in(rows[0], "calendar_title")->findChild<QQuickItem*>()->property("text").toString().left(11), "<b>Work</b>");
  // A switch asks for the other state with the row's identifier.
  click(find_in(rows[0], "calendar_switch"));
  click(find_in(rows[1], "calendar_switch"));
  EXPECT_EQ(calls->take(), (List{"calendar_toggled(c1, true)", "calendar_toggled(c2, false)"}));
}

// Every switch, button and radio sends its callback unchanged, and a switch
// shows only what SettingsData holds.
TEST_F(SettingsWindowTest, TheControlsSendTheirCallbacksUnchanged) {
  PUT(d, self_updating, true);
  PUT(d, can_update, true);
  PUT(d, can_check, true);
  PUT(d, check_automatically, true);
  PUT(d, wispr_found, true);
  PUT(d, pocket_has_key, true);
  PUT(d, claude_code_found, true);
  PUT(d, desktop_app_found, true);
  PUT(d, mcp_code_connected, true);
  PUT(d, claude_code_action, QStringLiteral("Sign In"));
  open();
  struct Case {
    std::function<QQuickItem*()> target;
    List sent;
  } cases[] = {
      {[&] { return find_in(item("open_at_login"), "switch"); }, {"toggled(openAtLogin, true)"}},
      {[&] { return find_in(item("check_automatically"), "switch"); }, {"toggled(SUEnableAutomaticChecks, false)"}},
      {[&] { return find_in(item("auto_install_row"), "switch"); }, {"toggled(SUAutomaticallyUpdate, true)"}},
      {[&] { return item("check_now"); }, {"check_updates()"}},
      {[&] { return item("choose"); }, {"choose_library()"}},
      {[&] { return find_in(item("auto_process"), "switch"); }, {"toggled(autoProcess, true)"}},
      {[&] { return find_in(item("notify"), "switch"); }, {"toggled(notify, true)"}},
      {[&] { return find_in(item("wispr_auto"), "switch"); }, {"toggled(autoImport.wispr, true)"}},
      {[&] { return find_in(item("wispr_status"), "button"); }, {"import_now(wispr)"}},
      {[&] { return find_in(item("pocket_status"), "button"); }, {"import_now(pocket)"}},
      {[&] { return item("code_radio"); }, {"connection_picked(false)"}},
      {[&] { return item("api_radio"); }, {"connection_picked(true)"}},
      {[&] { return find_in(item("claude_code_button"), "button") ? nullptr : item("claude_code_button"); }, {"button(Sign In)"}},
      {[&] { return find_in(item("claude_code_control"), "remove"); }, {"claude_code_connected(false)"}},
      {[&] { return find_in(item("desktop_app_control"), "connect"); }, {"desktop_app_connected(true)"}},
      {[&] { return item("allow"); }, {"calendar_allow()"}},
  };
  for (const auto& c : cases) {
    QQuickItem* target = c.target();
    ASSERT_TRUE(target) << c.sent[0];
    click(target);
    EXPECT_EQ(calls->take(), c.sent);
  }
  // Nothing changed what the switches show.
  EXPECT_FALSE(item("open_at_login")->property("on").toBool());
  // Disabled ones send nothing.
  PUT(d, check_automatically, false);
  PUT(d, can_check, false);
  settle();
  click(find_in(item("auto_install_row"), "switch"));
  click(item("check_now"));
  EXPECT_EQ(calls->take(), List{});
}

// The parts that the snapshot steps cannot reach (the Updates section, the
// problem and status lines, an open menu), drawn for a look by eye into
// <build>/snapshots.
TEST_F(SettingsWindowTest, DrawsTheStatePartsForALook) {
  ASSERT_TRUE(kScaled);
  PUT(d, self_updating, true);
  PUT(d, can_update, true);
  PUT(d, can_check, true);
  PUT(d, update_host, QStringLiteral("updates.example.org"));
  PUT(d, self_update_status, QStringLiteral("kavro 0.9.0 is the latest version. Checked at 09:41; the next look is tomorrow."));
  PUT(d, login_problem, QStringLiteral("The autostart folder could not be written: Permission denied"));
  PUT(d, use_api_key, true);
  PUT(d, api_key, QStringLiteral("sk-ant-secret"));
  PUT(d, key_test, QStringLiteral("This key was refused."));
  PUT(d, key_test_failed, true);
  PUT(d, claude_code_found, true);
  PUT(d, desktop_app_found, true);
  PUT(d, mcp_code_busy, true);
  PUT(d, mcp_desktop_connected, true);
  PUT(d, mcp_problem, QStringLiteral("Claude Code refused to add it. Try `claude mcp list` in a terminal."));
  PUT(d, auto_process, false);
  PUT(d, min_minutes, 5);
  open();
  fs::create_directories(KAVRO_BINARY_DIR "/snapshots");
  auto shoot = [&](double y, const char* name) {
    QMetaObject::invokeMethod(win.get(), "place", Q_ARG(QVariant, y));
    settle();
    QImage picture = win->grabWindow();
    EXPECT_EQ(picture.width(), 1080);
    EXPECT_TRUE(picture.save(QString(KAVRO_BINARY_DIR "/snapshots/settings-%1.png").arg(name)));
  };
  shoot(0, "updates");
  shoot(-900, "processing");
  shoot(-1500, "claude");
  click(find_in(item("model_row"), "opener"));
  shoot(-1500, "menu");
}

// "system-ui" at weight 460 draws with Inter's Medium face (the static face
// nearest 460), the face the measurements use.
TEST(SettingsFont, Weight460DrawsInterMedium) {
  ui_test::ensure_app();
  QFont f("system-ui");
  f.setPixelSize(13);
  f.setWeight(QFont::Weight(460));
  QFontInfo info(f);
  EXPECT_EQ(info.family(), "Inter");
  EXPECT_EQ(info.styleName(), "Medium");
}
