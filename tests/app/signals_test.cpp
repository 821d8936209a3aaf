// Every intent a screen sends reaches the logic: after a real start-up, each
// signal of each interface global of the main window (the settings window's
// for its form) other than the *_changed announcements has a receiver,
// except those listed below.
#include <map>
#include <regex>
#include <set>

#include <QMetaMethod>
#include <QQmlEngine>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/presenters/settings.h"
#include "core/files.h"
#include "tests/app/support/app_fixture.h"

namespace {

// QObject::isSignalConnected is protected; a member pointer taken through a
// derived class reaches it on any object.
struct Peek : QObject {
  static bool connected(const QObject* o, const QMetaMethod& m) { return (o->*(&Peek::isSignalConnected))(m); }
};

// The singletons Kavro.Window declares, read from its type description.
std::vector<std::string> window_singletons() {
  auto text = files::read_text(std::filesystem::path(KAVRO_BINARY_DIR) / "qml/Kavro/Window/kavro_ui_window.qmltypes");
  if (!text) return {};
  std::vector<std::string> names;
  std::regex component("\n    Component \\{");
  std::regex exported("exports: \\[\"Kavro\\.Window/([A-Za-z_]+) 1\\.0\"\\]");
  for (std::sregex_token_iterator it(text->begin(), text->end(), component, -1), end; it != end; ++it) {
    std::string part = *it;
    std::smatch m;
    if (part.find("isSingleton: true") != std::string::npos && std::regex_search(part, m, exported))
      names.push_back(m[1]);
  }
  return names;
}

// Signals nothing answers by design, and those a later screen's work
// connects, each with the title of the work that will.
const std::map<std::string, std::string>& unanswered() {
  static const char* none = "left without a handler";
  static const std::map<std::string, std::string> list = {
      {"SpeakersData.hear", none},
      {"SpeakersData.suggest", none},
      {"DictionaryData.add_as_spelling", none},
      {"DictionaryData.play_at", none},
  };
  return list;
}

}  // namespace

TEST(Signals, EveryIntentOfEveryGlobalHasAReceiver) {
  Shell s;
  QQmlEngine* engine = s.g().engine;
  // The settings form's global is the settings window's own.
  auto& settings = s.c().presenter<SettingsPresenter>();
  settings.open_settings();
  ASSERT_NE(settings.window_globals(), nullptr);
  auto names = window_singletons();
  ASSERT_GT(names.size(), 10u);
  std::set<std::string> silent;
  for (const auto& name : names) {
    int id = qmlTypeId("Kavro.Window", 1, 0, name.c_str());
    ASSERT_GE(id, 0) << name;
    QQmlEngine* own = name == "SettingsData" ? settings.window_globals()->engine : engine;
    QObject* global = own->singletonInstance<QObject*>(id);
    ASSERT_NE(global, nullptr) << name;
    const QMetaObject* meta = global->metaObject();
    for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
      QMetaMethod m = meta->method(i);
      if (m.methodType() != QMetaMethod::Signal) continue;
      std::string signal = m.name().toStdString();
      if (signal.ends_with("_changed")) continue;
      if (!Peek::connected(global, m)) silent.insert(name + "." + signal);
    }
  }
  std::set<std::string> listed;
  for (const auto& [signal, why] : unanswered()) listed.insert(signal);
  EXPECT_EQ(silent, listed);
}

// The note header's kind and folder menus send Note.menu_picked: the file
// changes through the real signal.
TEST(Signals, TheNoteHeadersMenusWriteTheirFiles) {
  Shell s(false, R"({"folders": ["Home", "Work"]})");
  s.list().select(std::string(kMeeting));
  Note* note = s.g().find<Note>();
  emit note->menu_picked("folder", "folder=Home");
  EXPECT_NE(slurp(s.library() / kMeeting / "state.json").find("\"Home\""), std::string::npos);
  emit note->menu_picked("folder", "none");
  EXPECT_EQ(slurp(s.library() / kMeeting / "state.json").find("\"Home\""), std::string::npos);
  emit note->menu_picked("kind", "memo");
  EXPECT_NE(slurp(s.library() / kMeeting / "meta.json").find("\"memo\""), std::string::npos);
  EXPECT_TRUE(s.c().view.read()->find(kMeeting)->is_memo());
}
