// How the presenters are registered: the main window's refresh order, and a
// second window whose presenter only its own refresh reaches.
#include <typeindex>

#include <QQmlEngine>
#include <gtest/gtest.h>

#include "app/presenters/add.h"
#include "app/presenters/alert.h"
#include "app/presenters/calendar.h"
#include "app/presenters/calls.h"
#include "app/presenters/claude.h"
#include "app/presenters/correction.h"
#include "app/presenters/dictionary.h"
#include "app/presenters/folder.h"
#include "app/presenters/models.h"
#include "app/presenters/queue.h"
#include "app/presenters/reprocess.h"
#include "app/presenters/settings.h"
#include "app/presenters/speakers.h"
#include "app/presenters/update.h"
#include "tests/app/support/app_fixture.h"

TEST(Presenters, TheMainWindowRefreshesInTheScreensOrder) {
  // The sidebar, list and My actions, the note, the re-process sheet, the
  // add list, the models, the menus last; a sheet's presenter before the
  // one that names the open sheet, the correction panel before the note
  // that opens it, the settings window's before those that open it.
  const std::vector<std::pair<std::type_index, const char*>> order = {
      {typeid(ListPresenter), "list"},         {typeid(MyActionsPresenter), "my actions"},
      {typeid(DictionaryPresenter), "dictionary"}, {typeid(AlertPresenter), "alert"},
      {typeid(SpeakersPresenter), "speakers"}, {typeid(SettingsPresenter), "settings"},
      {typeid(UpdaterPresenter), "updater"},
      {typeid(CorrectionPresenter), "correction"}, {typeid(NotePresenter), "note"},
      {typeid(CalendarPresenter), "calendar"},
      {typeid(ReprocessPresenter), "re-process"}, {typeid(AddPresenter), "add"},
      {typeid(UpdatePresenter), "update"},
      {typeid(SheetsPresenter), "sheets"},     {typeid(FolderPresenter), "folder page"},
      {typeid(ModelsPresenter), "models"},     {typeid(ClaudePresenter), "claude"},
      {typeid(CallsPresenter), "calls"},       {typeid(QueuePresenter), "queue"},
      {typeid(MenuPresenter), "menus"},
  };
  Shell s;
  const auto& registered = s.c().main_presenters().presenters();
  ASSERT_EQ(registered.size(), order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    const presenters::Presenter& p = *registered[i];
    EXPECT_EQ(std::type_index(typeid(p)), order[i].first) << "place " << i << ": " << order[i].second;
    EXPECT_EQ(p.globals().engine, s.g().engine) << order[i].second;
  }
}

namespace {

// A presenter of another window: it counts its refreshes and writes the
// window's toast.
class ToastPresenter : public presenters::Presenter {
 public:
  using Presenter::Presenter;
  void show(const presenters::State&, Globals& g) override {
    ++shown;
    shown_on = g.engine;
    PUT(g.find<Toast>(), text, QString("refresh %1").arg(shown));
  }
  Result<> connect(Globals& g) override {
    connected_on = g.engine;
    return {};
  }
  int shown = 0;
  QQmlEngine* shown_on = nullptr;
  QQmlEngine* connected_on = nullptr;
};

}  // namespace

TEST(Presenters, AnotherWindowIsRefreshedOnlyByItsOwnRefresh) {
  Shell s;
  QQmlEngine engine;
  auto window = std::make_unique<presenters::Window>(Globals{&engine});
  ToastPresenter& p = window->add(std::make_unique<ToastPresenter>(s.c()));
  auto added = s.c().add_window(std::move(window));
  ASSERT_TRUE(added) << added.error().full();
  EXPECT_EQ(p.connected_on, &engine);
  ASSERT_NE(Globals{&engine}.find<Toast>(), nullptr);
  EXPECT_EQ(p.globals().find<Toast>(), Globals{&engine}.find<Toast>());
  EXPECT_NE(p.globals().find<Toast>(), s.g().find<Toast>());

  PUT(s.g().find<Toast>(), text, QStringLiteral("main"));
  s.c().show();  // the main window's refresh leaves the other alone
  EXPECT_EQ(p.shown, 0);
  EXPECT_EQ(Globals{&engine}.find<Toast>()->text, "");

  s.c().refresh(**added);
  EXPECT_EQ(p.shown, 1);
  EXPECT_EQ(p.shown_on, &engine);
  EXPECT_EQ(Globals{&engine}.find<Toast>()->text, "refresh 1");
  EXPECT_EQ(s.g().find<Toast>()->text, "main");  // the main window's own is untouched
  // The lookup that the other screens' steps use reaches it too.
  EXPECT_EQ(&s.c().presenter<ToastPresenter>(), &p);
}
