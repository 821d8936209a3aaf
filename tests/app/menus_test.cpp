/*
 * Drives the menu bar and the row menu through the globals their QML reads, on a temporary
 * library. Each test builds its own Shell, changes the selection or emits a menu's picked signal,
 * then checks titles, keys and flags, the view state or the files on disk. Row menu picks are
 * checked straight after the emit, while menu bar picks need a turn of the event loop first, hence
 * the qWait calls. The update tests also show the real window, because the item they look for sits
 * in its menu.
 */
#include <QTest>
#include <QQuickItem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/presenters/menus.h"
#include "tests/app/support/app_fixture.h"

namespace {

// A variant that holds some other type yields a default MenuEntry, so a wrong entry shows up as a
// mismatch in the list rather than a crash.
std::vector<std::string> titles(const QVariantList& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e.value<MenuEntry>().title.toStdString());
  return out;
}

std::vector<std::string> keys(const QVariantList& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e.value<MenuEntry>().key.toStdString());
  return out;
}

}  // namespace

using ::testing::ElementsAre;
namespace fs = std::filesystem;

TEST(Menus, MenuBarFollowsTheSelection) {
  Shell s;
  AppMenu* m = s.g().find<AppMenu>();
  // With no selection the commands are off, yet the titles still need a text: they take the
  // wording for a conversation, as the row menu does for an unknown id.
  s.list().select(std::nullopt);
  EXPECT_FALSE(m->move_enabled);
  EXPECT_FALSE(m->delete_enabled);
  EXPECT_FALSE(m->finder_enabled);
  EXPECT_FALSE(m->play_enabled);
  EXPECT_FALSE(m->speakers_enabled);
  EXPECT_EQ(m->move_title, "Move to Memos");
  EXPECT_EQ(m->delete_title, "Delete Conversation…");
  EXPECT_FALSE(m->acknowledgements_enabled);  // run from the build tree

  // A recording still being processed can be shown in its folder, but not moved or deleted.
  s.list().select(kRunning);
  EXPECT_FALSE(m->delete_enabled);
  EXPECT_FALSE(m->move_enabled);
  EXPECT_TRUE(m->finder_enabled);

  // The move title names the other kind, so a memo offers Conversations and a conversation offers
  // Memos.
  s.list().select(kMemo);
  EXPECT_EQ(m->delete_title, "Delete Memo…");
  EXPECT_EQ(m->move_title, "Move to Conversations");
  EXPECT_TRUE(m->move_enabled);
  EXPECT_FALSE(m->speakers_enabled);

  s.list().select(kMeeting);
  EXPECT_TRUE(m->speakers_enabled);
  EXPECT_EQ(m->record_title, "Record");
  // The rate is set in the state directly rather than by a command, so the test runs the menu
  // presenter's show itself before it reads the title.
  s.c().note.write()->player.rate = 1.5f;
  s.c().show_only<MenuPresenter>();
  EXPECT_EQ(m->speed_title, "Speed 1.5×");
}

TEST(Menus, RowMenuEntries) {
  Shell s;
  RowMenu* m = s.g().find<RowMenu>();
  EXPECT_THAT(titles(m->entries(kMeeting)), ElementsAre("Confirm Speakers…", "Mark as Reviewed", "Show in Files"));
  EXPECT_THAT(titles(m->entries(kMemo)), ElementsAre("Show in Files"));
  EXPECT_THAT(titles(m->entries(kWaiting)), ElementsAre("Show in Files", "Process Now"));
  EXPECT_EQ(m->kind(kMemo).value<MenuEntry>().title, "Move to Conversations");
  EXPECT_EQ(m->kind(kMemo).value<MenuEntry>().key, "kind=conversation");
  EXPECT_EQ(m->kind(kWaiting).value<MenuEntry>().key, "");  // only once done
  EXPECT_EQ(m->delete_entry(kMemo).value<MenuEntry>().title, "Delete Memo…");
  // An empty key means there is no id to send, whatever the title says.
  EXPECT_EQ(m->delete_entry(kRunning).value<MenuEntry>().key, "");
  // Unknown ids.
  EXPECT_TRUE(m->entries("nope").isEmpty());
  EXPECT_EQ(m->kind("nope").value<MenuEntry>().title, "Move to Memos");
  EXPECT_EQ(m->delete_entry("nope").value<MenuEntry>().title, "Delete Conversation…");
  EXPECT_EQ(m->delete_entry("nope").value<MenuEntry>().key, "");

  // Reviewed: written to state.json, then the entry turns back.
  emit m->picked(kMeeting, "reviewed");
  // No wait is needed here: the row menu's handler has finished by the time the emit returns.
  EXPECT_THAT(titles(m->entries(kMeeting)), ElementsAre("Confirm Speakers…", "Back to Review", "Show in Files"));
  EXPECT_NE(slurp(s.library() / kMeeting / "state.json").find("\"reviewed\""), std::string::npos);
}

TEST(Menus, AReviewMarkThatCannotBeSavedSaysSo) {
  Shell s;
  fs::path state = s.library() / kMeeting / "state.json";
  fs::remove(state);
  fs::create_directories(state);  // state.json is a folder: the write fails
  // The failure is reported twice, as a toast and on the error stream; capturing the stream lets
  // the test check both.
  testing::internal::CaptureStderr();
  emit s.g().find<RowMenu>()->picked(kMeeting, "reviewed");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(s.g().find<Toast>()->text.startsWith("Could not save: ")) << s.g().find<Toast>()->text.toStdString();
  EXPECT_FALSE(s.g().find<Toast>()->good);
  EXPECT_NE(err.find("Could not save: "), std::string::npos) << err;
  // The mark in memory must stay off as well, or the menu would offer "Back to Review" for
  // something the disk never got.
  EXPECT_FALSE(s.c().view.read()->find(kMeeting)->state->reviewed);
  EXPECT_THAT(titles(s.g().find<RowMenu>()->entries(kMeeting)), testing::Contains("Mark as Reviewed"));
}

TEST(Menus, RowMenuFolders) {
  Shell s(false, R"({"folders": ["Home", "Work"]})");
  RowMenu* m = s.g().find<RowMenu>();
  // The tick marks the current folder, and "No Folder" is added only for a recording that is in
  // one: the meeting in Work gets three entries, the memo two until it is put in Home.
  EXPECT_THAT(titles(m->folders(kMeeting)), ElementsAre("Home", "✓ Work", "No Folder"));
  // Keys carry the plain folder name; the tick belongs to the title alone.
  EXPECT_THAT(keys(m->folders(kMeeting)), ElementsAre("folder=Home", "folder=Work", "none"));
  EXPECT_THAT(titles(m->folders(kMemo)), ElementsAre("Home", "Work"));
  emit m->picked(kMemo, "folder=Home");
  EXPECT_THAT(titles(m->folders(kMemo)), ElementsAre("✓ Home", "Work", "No Folder"));
  EXPECT_EQ(s.g().find<App>()->selected_id, kMemo);
}

TEST(Menus, SnapshotModeStopsTheWriters) {
  Shell s(true);
  std::string before = slurp(s.library() / kMeeting / "state.json");
  emit s.g().find<RowMenu>()->picked(kMeeting, "reviewed");
  emit s.g().find<RowMenu>()->picked(kWaiting, "now");
  EXPECT_EQ(slurp(s.library() / kMeeting / "state.json"), before);
}

TEST(Menus, MenuBarChoiceRunsOnTheNextTurn) {
  Shell s;
  emit s.g().find<AppMenu>()->picked("delete");
  EXPECT_EQ(s.g().find<Sheets>()->current, "");  // not inside the menu's own handling
  QTest::qWait(20);
  EXPECT_EQ(s.g().find<Sheets>()->current, "delete");
}

namespace {

// The application menu's update item, when the shell has put it in.
QQuickItem* update_item_of(Shell& s) {
  // Looks only at the first position, so an item put elsewhere counts as absent. The result is
  // also null while the menu does not exist yet, which lets a caller poll.
  QObject* menu = s.c().app->window()->findChild<QObject*>("app_menu");
  if (!menu) return nullptr;
  QQuickItem* first = nullptr;
  // A call that fails leaves the result untouched, so the pointer has to start as null.
  QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, first), Q_ARG(int, 0));
  return first && first->objectName() == "menu_updates" ? first : nullptr;
}

}  // namespace

TEST(Menus, CheckForUpdatesFromTheApplicationMenu) {
  Shell s;
  // The menu bar is made once the window has drawn; the refresh before that
  // puts the item in as soon as the bar is there.
  ASSERT_TRUE(s.c().app->show());
  // The menu refresh puts the item back after 50 ms (longer on a busy machine).
  QQuickItem* item = nullptr;
  // Polls for up to 100 × 50 ms, about 5 s, and stops at the first hit.
  for (int i = 0; i < 100 && !(item = update_item_of(s)); ++i) QTest::qWait(50);
  ASSERT_NE(item, nullptr);
  s.c().show_only<MenuPresenter>();
  // Waits past the 50 ms refresh: another item inserted at the top would change the pointer found
  // there.
  QTest::qWait(100);
  EXPECT_EQ(update_item_of(s), item);  // still the one item

  // Built from a checkout: there is no updater to ask.
  QMetaObject::invokeMethod(item, "triggered");
  EXPECT_EQ(s.g().find<Toast>()->text, "");
  QTest::qWait(20);
  EXPECT_EQ(s.g().find<Toast>()->text, "This copy of kavro doesn't update itself: it was built from a checkout.");
  EXPECT_FALSE(s.g().find<Toast>()->good);

  // A release already found is offered instead; the "updates" id is the same command.
  PUT(s.g().find<Toast>(), text, QString());
  s.c().updater.write()->installed = updates::Installed{"30", "0.9.1", s.dir() / "kavro"};
  s.c().updater.write()->release = updates::Release{.version = "31", .short_version = "0.9.2"};
  emit s.g().find<AppMenu>()->picked("updates");
  QTest::qWait(20);
  // With an installed copy and a found release, the pick goes straight to the sheet: no toast, and
  // no check whose outcome must be reported.
  EXPECT_EQ(s.g().find<Toast>()->text, "");
  EXPECT_EQ(s.g().find<Sheets>()->current, "update");
  EXPECT_FALSE(s.c().updater.read()->report_check);

  // An installed copy asks the feed, and the outcome is to be reported.
  s.c().updater.write()->release.reset();
  emit s.g().find<AppMenu>()->picked("updates");
  QTest::qWait(20);
  EXPECT_EQ(s.g().find<Toast>()->text, "");
  EXPECT_TRUE(s.c().updater.read()->report_check);
}

TEST(Menus, SnapshotModeLeavesTheUpdateItemOut) {
  Shell s(true);
  ASSERT_TRUE(s.c().app->show());
  QTest::qWait(100);
  // Checked first, so that the null below means the item is missing and not the whole menu.
  ASSERT_NE(s.c().app->window()->findChild<QObject*>("app_menu"), nullptr);
  EXPECT_EQ(update_item_of(s), nullptr);
}
