// The ways the main window cannot be created, each a clear error.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTimer>

#include "app/presenters/presenter.h"
#include "app/window.h"
#include "tests/app/support/app_fixture.h"

using ::testing::HasSubstr;

TEST(MainWindowCreate, EveryGlobalIsFoundAndAMissingOneIsNamed) {
  ensure_app();
  auto whole = MainWindow::create();
  ASSERT_TRUE(whole) << whole.error().full();
  // A reference into the window, valid only as long as whole holds it.
  const Globals& g = (*whole)->g;
  EXPECT_NE(g.find<App>(), nullptr);
  EXPECT_NE(g.find<Note>(), nullptr);
  EXPECT_NE(g.find<AddData>(), nullptr);
  EXPECT_NE(g.find<Theme>(), nullptr);
  EXPECT_NE(g.find<Icons>(), nullptr);
  // Repeated lookups give the same object, so a change made through one is seen through the
  // others.
  EXPECT_EQ(g.find<Note>(), g.find<Note>());
  auto missing = presenters::global<QTimer>(g);  // a class no module registers
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().full(), "no interface global QTimer in the window's engine");
  // With no engine set, find() gives null instead of failing.
  EXPECT_EQ(Globals{}.find<Note>(), nullptr);
}

// Three failures are told apart: a file that does not exist, a valid file whose root is no window,
// and a file that does not parse.
TEST(MainWindowCreate, MarkupThatMakesNothingOrNoWindow) {
  ensure_app();
  auto nothing = MainWindow::create("qrc:/Kavro/Window/NoSuchFile.qml");
  ASSERT_FALSE(nothing);
  EXPECT_THAT(nothing.error().full(), HasSubstr("creating the main window: "));
  EXPECT_THAT(nothing.error().full(), HasSubstr("NoSuchFile.qml"));

  TempDir dir;
  // Correct markup that loads, so only the check of the root's type can refuse it.
  dir.write("Item.qml", "import QtQuick\nItem { width: 10; height: 10 }\n");
  auto item = MainWindow::create(QUrl::fromLocalFile(QString::fromStdString((dir / "Item.qml").string())).toString());
  ASSERT_FALSE(item);
  EXPECT_EQ(item.error().full(), "creating the main window: its root is not a window");

  // The width has no value and the brace is never closed; the error must name the file.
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
  EXPECT_EQ(g.find<App>(), g.find<App>());
  EXPECT_EQ(g.find<ModelsData>(), g.find<ModelsData>());
  // Unlike find(), which gives null, global() returns an error that names the class.
  auto found = presenters::global<Toast>(g);
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, g.find<Toast>());

  // A copy, so clearing its engine leaves the window's own globals intact.
  Globals without_engine = g;
  without_engine.engine = nullptr;
  EXPECT_EQ(without_engine.find<App>(), nullptr);
  auto missing = presenters::global<Toast>(without_engine);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().full(), "no interface global Toast in the window's engine");
}
