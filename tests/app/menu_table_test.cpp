// Every menu's ids reach their handler through the table, sent by the
// menus' own signals on a temporary library; an unknown id changes nothing.
#include <map>
#include <regex>
#include <set>

#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/presenters/menus.h"
#include "app/presenters/settings.h"
#include "tests/app/support/app_fixture.h"

namespace fs = std::filesystem;
using menus::Menu;
using ::testing::HasSubstr;

namespace {

constexpr const char* kFolders = R"({"folders": ["Home", "Work"]})";

// Sends the id as its menu sends it: the menu bar (carried out on the next
// turn of the event loop), the row menu on a recording, the note header
// (id "<menu>:<value>") or the tray.
void send(Shell& s, Menu menu, const std::string& id, const std::string& recording = {}) {
  switch (menu) {
    case Menu::App:
      emit s.g().find<AppMenu>()->picked(q(id));
      QTest::qWait(5);
      break;
    case Menu::Row: emit s.g().find<RowMenu>()->picked(q(recording), q(id)); break;
    case Menu::Note: {
      auto colon = id.find(':');
      emit s.g().find<Note>()->menu_picked(q(id.substr(0, colon)), q(id.substr(colon + 1)));
      break;
    }
    case Menu::Tray: {
      TrayData* t = s.g().find<TrayData>();
      if (id.starts_with("mic=")) emit t->mic_picked(q(id.substr(4)));
      else if (id == "open") emit t->open();
      else if (id == "record") emit t->record();
      else if (id == "stop") emit t->stop();
      else if (id == "quit") emit t->quit();
      break;
    }
  }
}

std::string file(Shell& s, const char* id, const char* name) { return slurp(s.library() / id / name); }
bool sheet_open(Shell& s) { return s.c().view.read()->screens.sheet.has_value(); }
std::string toast(Shell& s) { return s.g().find<Toast>()->text.toStdString(); }

// Every file of the library with its text.
std::map<fs::path, std::string> library_files(const fs::path& library) {
  std::map<fs::path, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(library))
    if (e.is_regular_file()) out[e.path()] = slurp(e.path());
  return out;
}

// The ids the menu bar's QML sends.
std::set<std::string> menu_bar_ids() {
  std::string qml = slurp(fs::path(KAVRO_SOURCE_DIR) / "app/ui/frame/MenuEntries.qml");
  std::set<std::string> out;
  std::regex picked(R"re(AppMenu\.picked\("([^"]+)"\))re");
  for (auto it = std::sregex_iterator(qml.begin(), qml.end(), picked); it != std::sregex_iterator(); ++it)
    out.insert((*it)[1]);
  return out;
}

bool registered(const std::vector<std::string>& ids, const std::string& id) {
  for (const auto& r : ids)
    if (r == id || ((r.ends_with('=') || r.ends_with(':')) && id.starts_with(r))) return true;
  return false;
}

}  // namespace

// The table holds each menu's ids, and every id a menu can send is one of
// them: the menu bar's (from its entries' QML), the row menu's entries for every
// recording, the note header's, the tray's.
TEST(MenuTable, EveryIdAMenuSendsIsRegistered) {
  Shell s(false, kFolders);
  const menus::Table& t = s.c().menus();
  using ::testing::UnorderedElementsAre;
  EXPECT_THAT(t.ids(Menu::App),
              UnorderedElementsAre("quit", "move", "finder", "acknowledgements", "import:", "settings", "delete",
                                   "speakers", "add", "play", "speed", "back", "forward", "updates", "record"));
  EXPECT_THAT(t.ids(Menu::Row), UnorderedElementsAre("kind=memo", "kind=conversation", "folder=", "none", "finder",
                                                     "reviewed", "unreviewed", "delete", "speakers", "now"));
  EXPECT_THAT(t.ids(Menu::Note),
              UnorderedElementsAre("kind:memo", "kind:conversation", "folder:folder=", "folder:none", "calendar:none",
                                   "calendar:event="));
  EXPECT_THAT(t.ids(Menu::Tray), UnorderedElementsAre("open", "record", "stop", "mic=", "quit"));

  auto bar = menu_bar_ids();
  EXPECT_GE(bar.size(), 15u);
  for (const auto& id : bar) EXPECT_TRUE(registered(t.ids(Menu::App), id)) << id;

  RowMenu* m = s.g().find<RowMenu>();
  s.c().view.write()->find(kMemo)->state.edit().folder = "Home";  // so "No Folder" is offered
  for (const char* id : {kMeeting, kMemo, kWaiting, kRunning}) {
    QVariantList offered = m->entries(id) + m->folders(id);
    offered << m->kind(id) << m->delete_entry(id);
    for (const auto& e : offered) {
      std::string key = e.value<MenuEntry>().key.toStdString();
      if (!key.empty()) {
        EXPECT_TRUE(registered(t.ids(Menu::Row), key)) << id << " " << key;
      }
    }
  }
}

// Each id, sent by its menu's signal, does its handler's work.
TEST(MenuTable, EveryIdReachesItsHandler) {
  struct Case {
    Menu menu;
    std::string id;
    const char* on;  // the row menu's recording, or the selection
    std::function<void(Shell&)> check;
  };
  auto kind_is = [](const char* id, const char* kind) {
    return [=](Shell& s) { EXPECT_THAT(file(s, id, "meta.json"), HasSubstr(fmt::format("\"{}\"", kind))); };
  };
  auto folder_is = [](const char* id, bool home) {
    return [=](Shell& s) { EXPECT_EQ(file(s, id, "state.json").find("\"Home\"") != std::string::npos, home); };
  };
  auto opens_sheet = [](Shell& s) { EXPECT_TRUE(sheet_open(s)); };
  auto says = [](const char* text) {
    return [=](Shell& s) { EXPECT_THAT(toast(s), HasSubstr(text)); };
  };
  auto reviewed = [](bool on) {
    return [=](Shell& s) { EXPECT_EQ(file(s, kMeeting, "state.json").find("\"reviewed\"") != std::string::npos, on); };
  };
  const Case cases[] = {
      {Menu::App, "move", kMemo, kind_is(kMemo, "conversation")},
      {Menu::App, "move", kMeeting, kind_is(kMeeting, "memo")},
      {Menu::App, "delete", kMemo, opens_sheet},
      {Menu::App, "speakers", kMeeting, opens_sheet},
      {Menu::App, "add", nullptr, opens_sheet},
      {Menu::App, "speed", kMeeting, [](Shell& s) { EXPECT_EQ(s.c().note.read()->player.rate, 1.25f); }},
      {Menu::App, "updates", nullptr, says("doesn't update itself")},
      {Menu::Row, "kind=memo", kMeeting, kind_is(kMeeting, "memo")},
      {Menu::Row, "kind=conversation", kMemo, kind_is(kMemo, "conversation")},
      {Menu::Row, "folder=Home", kMemo, folder_is(kMemo, true)},
      {Menu::Row, "none", kMeeting, [](Shell& s) {
         EXPECT_FALSE(s.c().view.read()->find(kMeeting)->state->folder.has_value());
         EXPECT_THAT(file(s, kMeeting, "state.json"), ::testing::Not(HasSubstr("\"Work\"")));
       }},
      {Menu::Row, "reviewed", kMeeting, reviewed(true)},
      {Menu::Row, "delete", kMemo, opens_sheet},
      {Menu::Row, "speakers", kMeeting, opens_sheet},
      {Menu::Row, "now", kWaiting, [](Shell& s) { EXPECT_THAT(file(s, kWaiting, "meta.json"), HasSubstr("0000")); }},
      {Menu::Note, "kind:memo", kMeeting, kind_is(kMeeting, "memo")},
      {Menu::Note, "kind:conversation", kMemo, kind_is(kMemo, "conversation")},
      {Menu::Note, "folder:folder=Home", kMemo, folder_is(kMemo, true)},
      {Menu::Note, "folder:none", kMeeting,
       [](Shell& s) { EXPECT_FALSE(s.c().view.read()->find(kMeeting)->state->folder.has_value()); }},
      {Menu::Note, "calendar:none", kMeeting,
       [](Shell& s) { EXPECT_THAT(file(s, kMeeting, "calendar.json"), HasSubstr("\"user\"")); }},
      {Menu::Tray, "mic=usb-headset", nullptr, nullptr},  // checked by its spy below
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.id);
    Shell s(false, kFolders);
    if (k.on) s.list().select(std::string(k.on));
    QSignalSpy mic(s.g().find<Calls>(), &Calls::mic_picked);
    testing::internal::CaptureStderr();
    send(s, k.menu, k.id, k.on ? k.on : "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    if (k.check) k.check(s);
    if (k.id.starts_with("mic=")) {
      ASSERT_EQ(mic.count(), 1);
      EXPECT_EQ(mic.at(0).at(0).toString().toStdString(), "usb-headset");
    }
  }

  // A pair: the second undoes the first.
  Shell s(false, kFolders);
  send(s, Menu::Row, "reviewed", kMeeting);
  send(s, Menu::Row, "unreviewed", kMeeting);
  reviewed(false)(s);

  // The menu bar's settings open the settings window.
  send(s, Menu::App, "settings");
  EXPECT_NE(s.c().presenter<SettingsPresenter>().window_globals(), nullptr);
}

// Quit, from the menu bar or the tray, ends the event loop.
TEST(MenuTable, QuitEndsTheEventLoop) {
  for (Menu menu : {Menu::App, Menu::Tray}) {
    Shell s;
    bool stuck = false;
    QTimer::singleShot(0, [&] { send(s, menu, "quit"); });
    QTimer::singleShot(5000, [&] {
      stuck = true;
      QCoreApplication::exit(1);
    });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_FALSE(stuck);
  }
}

// An id no presenter registered: nothing changes, nothing is shown, one line
// on the error stream names it.
TEST(MenuTable, AnUnknownIdDoesNothing) {
  struct Case {
    Menu menu;
    std::string id;
    std::string said;
  };
  const Case cases[] = {
      {Menu::App, "nope", "no handler for the menu item nope\n"},
      {Menu::App, "import:nowhere", ""},  // the importers' prefix, no such source
      {Menu::Row, "kind=other", "no handler for the menu item kind=other\n"},
      {Menu::Row, "", "no handler for the menu item \n"},
      {Menu::Note, "kind:other", "no handler for the menu item kind:other\n"},
      {Menu::Note, "folder:garbage", "no handler for the menu item folder:garbage\n"},
      {Menu::Note, "calendar:event=x", ""},  // not an event the pop-over offered
      {Menu::Note, "calendar:other", "no handler for the menu item calendar:other\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.id);
    Shell s(false, kFolders);
    s.list().select(std::string(kMeeting));
    auto before = library_files(s.library());
    testing::internal::CaptureStderr();
    send(s, k.menu, k.id, kMeeting);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), k.said);
    EXPECT_EQ(library_files(s.library()), before);
    EXPECT_EQ(s.c().view.read()->selected, std::optional<std::string>(kMeeting));
    EXPECT_FALSE(sheet_open(s));
    EXPECT_EQ(toast(s), "");
  }
}

// A second registration of an id fails the registering presenter's connect.
TEST(MenuTable, AnIdIsRegisteredOnce) {
  menus::Table t;
  int ran = 0;
  auto count = [&](const menus::Pick&) { ++ran; };
  ASSERT_TRUE(t.add(Menu::App, {{"a", count}, {"b=", count, menus::Entry::Prefix}}));
  EXPECT_FALSE(t.add(Menu::App, {{"c", count}, {"a", count}}));
  EXPECT_FALSE(t.add(Menu::App, {{"d", count}, {"d", count}}));
  EXPECT_TRUE(t.add(Menu::Row, {{"a", count}}));  // another menu's
  EXPECT_THAT(t.ids(Menu::App), ::testing::ElementsAre("a", "b="));
  // The whole id before a prefix, the longest prefix first.
  std::string which;
  ASSERT_TRUE(t.add(Menu::Note, {{"k:", [&](const menus::Pick& p) { which = "short " + p.id; }, menus::Entry::Prefix},
                                 {"k:v=", [&](const menus::Pick& p) { which = "long " + p.id; }, menus::Entry::Prefix},
                                 {"k:v=1", [&](const menus::Pick& p) { which = "whole " + p.id; }}}));
  EXPECT_TRUE(t.pick(Menu::Note, {"k:v=1", {}}));
  EXPECT_EQ(which, "whole k:v=1");
  EXPECT_TRUE(t.pick(Menu::Note, {"k:v=2", {}}));
  EXPECT_EQ(which, "long k:v=2");
  EXPECT_TRUE(t.pick(Menu::Note, {"k:x", {}}));
  EXPECT_EQ(which, "short k:x");
  EXPECT_FALSE(t.pick(Menu::Note, {"j", {}}));
  EXPECT_TRUE(t.pick(Menu::App, {"b=anything", {}}));
  EXPECT_EQ(ran, 1);
}

namespace {

// Another window's presenter: it registers a row menu id, and fails its
// bind when told.
class CountingPresenter : public presenters::Presenter {
 public:
  CountingPresenter(Controller& c, bool fail) : Presenter(c), fail_(fail) {}
  void show(const presenters::State&, Globals&) override {}
  Result<> connect(Globals&) override {
    TRY(menus().add(Menu::Row, {{"count", menus::on(self(this), &CountingPresenter::count)}}));
    if (fail_) return Error::msg("a global is missing");
    return {};
  }
  void count(const std::string& id) { picked.push_back(id); }
  std::vector<std::string> picked;

 private:
  bool fail_;
};

}  // namespace

// Any window's presenter registers its ids; a window that fails to bind
// leaves none behind (its presenters are gone with it).
TEST(MenuTable, AnotherWindowsPresenterRegistersItsIds) {
  Shell s;
  QQmlEngine engine;
  for (bool fail : {true, false}) {
    SCOPED_TRACE(fail);
    auto window = std::make_unique<presenters::Window>(Globals{&engine});
    CountingPresenter& p = window->add(std::make_unique<CountingPresenter>(s.c(), fail));
    auto added = s.c().add_window(std::move(window));
    EXPECT_EQ(added.has_value(), !fail);
    EXPECT_EQ(registered(s.c().menus().ids(Menu::Row), "count"), !fail);
    if (!fail) {
      send(s, Menu::Row, "count", kMemo);
      EXPECT_THAT(p.picked, ::testing::ElementsAre(kMemo));
    }
  }
}
