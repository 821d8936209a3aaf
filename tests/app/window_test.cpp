// The ways the main window cannot be created, each a clear error.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/presenters/presenter.h"
#include "app/window.h"
#include "tests/app/support/app_fixture.h"

using ::testing::HasSubstr;

namespace {

// Globals::of with one member taken away, as a name missing from the
// engine's registrations gives.
template <auto Member>
Globals without(QQmlEngine& engine) {
  Globals g = Globals::of(engine);
  g.*Member = nullptr;
  return g;
}

}  // namespace

TEST(MainWindowCreate, AMissingGlobalIsNamed) {
  ensure_app();
  struct Case {
    Globals (*globals)(QQmlEngine&);
    const char* name;
  };
  const Case cases[] = {
      {&without<&Globals::app>, "App"},
      {&without<&Globals::note>, "Note"},
      {&without<&Globals::theme>, "Theme"},
      {&without<&Globals::add>, "AddData"},
  };
  for (const auto& c : cases) {
    auto made = MainWindow::create(MainWindow::kRoot, c.globals);
    ASSERT_FALSE(made) << c.name;
    EXPECT_EQ(made.error().full(),
              std::string("creating the main window: no interface global ") + c.name + " in the window's engine");
  }
  auto whole = MainWindow::create();
  ASSERT_TRUE(whole) << whole.error().full();
  EXPECT_EQ((*whole)->g.missing(), "");
}

TEST(MainWindowCreate, MissingListsEveryNullMember) {
  Globals none;
  EXPECT_EQ(none.missing(),
            "AddData, AlertData, App, AppMenu, Calls, ClaudeData, CorrectionData, DictionaryData, Drags, FolderData, "
            "ModelsData, MyActions, Note, ProcessingData, ReprocessData, RowMenu, SettingsData, Sheets, SpeakersData, "
            "Toast, TrayData, UpdateData, Icons, Theme");
}

TEST(MainWindowCreate, MarkupThatMakesNothingOrNoWindow) {
  ensure_app();
  auto nothing = MainWindow::create("qrc:/Kavro/Window/NoSuchFile.qml");
  ASSERT_FALSE(nothing);
  EXPECT_THAT(nothing.error().full(), HasSubstr("creating the main window: "));
  EXPECT_THAT(nothing.error().full(), HasSubstr("NoSuchFile.qml"));

  TempDir dir;
  dir.write("Item.qml", "import QtQuick\nItem { width: 10; height: 10 }\n");
  auto item = MainWindow::create(QUrl::fromLocalFile(QString::fromStdString((dir / "Item.qml").string())).toString());
  ASSERT_FALSE(item);
  EXPECT_EQ(item.error().full(), "creating the main window: its root is not a window");

  dir.write("Broken.qml", "import QtQuick\nWindow { width: \n");
  auto broken = MainWindow::create(QUrl::fromLocalFile(QString::fromStdString((dir / "Broken.qml").string())).toString());
  ASSERT_FALSE(broken);
  EXPECT_THAT(broken.error().full(), HasSubstr("Broken.qml"));
}

TEST(MainWindowCreate, AnyGlobalFoundByItsType) {
  ensure_app();
  auto made = MainWindow::create();
  ASSERT_TRUE(made) << made.error().full();
  const Globals& g = (*made)->g;
  EXPECT_EQ(g.find<App>(), g.app);
  EXPECT_EQ(g.find<ModelsData>(), g.models);
  auto found = presenters::global<Toast>(g);
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, g.toast);

  Globals without_engine = g;
  without_engine.engine = nullptr;
  EXPECT_EQ(without_engine.find<App>(), nullptr);
  auto missing = presenters::global<Toast>(without_engine);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().full(), "no interface global Toast in the window's engine");
}
