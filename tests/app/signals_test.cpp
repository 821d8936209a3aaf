// Every intent a screen sends reaches the logic: after a real start-up, each
// signal of each interface global of the main window (other than the
// *_changed announcements) has a receiver, except those listed below.
#include <map>
#include <regex>
#include <set>

#include <QMetaMethod>
#include <QQmlEngine>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
  static const char* dictionary = "Dictionary screen: screen logic, pane, entry list, entry editor, spellings, flagged words";
  static const char* folder = "Folder page and rules editor: page logic, folder page, filing section, rules editor, condition lines";
  static const char* settings = "Settings logic, API keys and key test, calendars and event matching";
  static const char* update = "Self-update: release check, signed download, install and relaunch, heartbeat, update sheet";
  static const char* claude = "Claude access and set-up: MCP registration, set-up state, Claude card, model set-up screen, progress line";
  static const std::map<std::string, std::string> list = {
      {"SpeakersData.hear", none},
      {"SpeakersData.suggest", none},
      {"DictionaryData.add_as_spelling", none},
      {"DictionaryData.play_at", none},
      {"DictionaryData.add", dictionary},
      {"DictionaryData.add_as_term", dictionary},
      {"DictionaryData.add_spelling", dictionary},
      {"DictionaryData.cancel", dictionary},
      {"DictionaryData.delete_entry", dictionary},
      {"DictionaryData.edit", dictionary},
      {"DictionaryData.ignore", dictionary},
      {"DictionaryData.pick", dictionary},
      {"DictionaryData.remove_spelling", dictionary},
      {"DictionaryData.revert", dictionary},
      {"DictionaryData.save", dictionary},
      {"DictionaryData.search_edited", dictionary},
      {"DictionaryData.set_kind", dictionary},
      {"DictionaryData.toggle_me", dictionary},
      {"DictionaryData.undo", dictionary},
      {"App.edit_folder", folder},
      {"FolderData.draft_edited", folder},
      {"FolderData.renamed", folder},
      {"FolderData.icon_picked", folder},
      {"FolderData.mode_picked", folder},
      {"FolderData.field_picked", folder},
      {"FolderData.op_picked", folder},
      {"FolderData.value_picked", folder},
      {"FolderData.value_edited", folder},
      {"FolderData.add_condition", folder},
      {"FolderData.remove_condition", folder},
      {"FolderData.add_group", folder},
      {"FolderData.remove_group", folder},
      {"FolderData.file_past", folder},
      {"FolderData.prompt_edited", folder},
      {"FolderData.delete_asked", folder},
      {"Note.calendar_opened", settings},
      {"Note.calendar_button", settings},
      {"SettingsData.button", settings},
      {"SettingsData.calendar_allow", settings},
      {"SettingsData.calendar_toggled", settings},
      {"SettingsData.check_updates", settings},
      {"SettingsData.choose_library", settings},
      {"SettingsData.connection_picked", settings},
      {"SettingsData.import_now", settings},
      {"SettingsData.key_test_asked", settings},
      {"SettingsData.model_picked", settings},
      {"SettingsData.my_emails_edited", settings},
      {"SettingsData.note_language_picked", settings},
      {"SettingsData.toggled", settings},
      {"SettingsData.uv_edited", settings},
      {"UpdateData.skip", update},
      {"UpdateData.later", update},
      {"UpdateData.install", update},
      {"UpdateData.cancel", update},
      {"UpdateData.installs_by_itself_toggled", update},
      {"ClaudeData.action", claude},
  };
  return list;
}

}  // namespace

TEST(Signals, EveryIntentOfEveryGlobalHasAReceiver) {
  Shell s;
  QQmlEngine* engine = s.g().engine;
  auto names = window_singletons();
  ASSERT_GT(names.size(), 10u);
  std::set<std::string> silent;
  for (const auto& name : names) {
    int id = qmlTypeId("Kavro.Window", 1, 0, name.c_str());
    ASSERT_GE(id, 0) << name;
    QObject* global = engine->singletonInstance<QObject*>(id);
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
