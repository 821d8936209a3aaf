// The sidebar's side of the list presenter against a copied library with
// real meta.json, state.json and settings.json: keys, folders, counts.
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "tests/app/support/app_fixture.h"

namespace fs = std::filesystem;

namespace {

std::vector<FolderItem> folder_rows(Globals& g) {
  std::vector<FolderItem> out;
  for (int i = 0; i < g.find<App>()->folders->count(); ++i) out.push_back(g.find<App>()->folders->row<FolderItem>(i));
  return out;
}

// A library of one done conversation, filed into "x  y".
fs::path quiet_library(const TempDir& dir) {
  dir.write("quiet/20261230-093000/meta.json",
            R"({"id": "20261230-093000", "title": "Weekly sync", "recorded_at": "2026-12-30T09:30:00+01:00",)"
            R"( "duration": 600, "status": "done", "kind": "conversation"})");
  dir.write("quiet/20261230-093000/state.json", R"({"folder": "x  y"})");
  return dir / "quiet";
}

}  // namespace

// A picked key comes back exactly (a folder's name with "=", spaces or case
// as stored); anything the sidebar does not name means Conversations.
TEST(SidebarKeys, PickedKeysComeBackExactly) {
  Shell s(false, R"({"folders": ["a = b", "x  y", "Work"]})");
  struct Case {
    const char* picked;
    const char* key;
  } cases[] = {
      {"memos", "memos"},
      {"actions", "actions"},
      {"review", "review"},
      {"queue", "queue"},
      {"dictionary", "dictionary"},
      {"folder=a = b", "folder=a = b"},
      {"folder=x  y", "folder=x  y"},
      {"folder=Work", "folder=Work"},
      {"all", "all"},
      {"Memos", "all"},
      {"", "all"},
      {"folder", "all"},
      {"a = b", "all"},
  };
  for (const Case& c : cases) {
    s.list().pick_sidebar(c.picked);
    EXPECT_EQ(s.g().find<App>()->sidebar_key.toStdString(), c.key) << c.picked;
  }
}

// Folders in the sidebar's order with their icons (the plain "folder" when
// none is set, an unknown name passed on for the screen to leave blank) and
// the recordings filed in each.
TEST(SidebarKeys, FoldersAndCounts) {
  Shell s(false, R"({"folders": ["a = b", "Work"], "folderIcons": {"Work": "briefcase", "a = b": "no.such.symbol"}})");
  auto rows = folder_rows(s.g());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (FolderItem{.name = "a = b", .icon = "no.such.symbol", .count = 0}));
  EXPECT_EQ(rows[1], (FolderItem{.name = "Work", .icon = "briefcase", .count = 1}));
  App* app = s.g().find<App>();
  EXPECT_EQ(app->memo_count, 1);
  EXPECT_EQ(app->queue_count, 2);
  EXPECT_EQ(app->review_count, 1);
  EXPECT_EQ(app->action_count, 2);

  // Filing a recording moves one count; a refresh with nothing new announces
  // no folder row.
  QSignalSpy changed(app->folders, &QAbstractItemModel::dataChanged);
  QSignalSpy reset(app->folders, &QAbstractItemModel::modelReset);
  QSignalSpy inserted(app->folders, &QAbstractItemModel::rowsInserted);
  s.c().show();
  EXPECT_EQ(changed.count() + reset.count() + inserted.count(), 0);
  s.menu().row_menu_picked(kMemo, "folder=a = b");
  rows = folder_rows(s.g());
  EXPECT_EQ(rows[0].count, 1);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(reset.count() + inserted.count(), 0);
}

// A recording whose state.json another program rewrote and that is read
// again moves the sidebar's folders and counts at the next refresh.
TEST(SidebarKeys, FoldersFollowAReloadOfOneRecording) {
  Shell s(false, R"({"folders": ["Work", "Home"]})");
  auto names_and_counts = [&] {
    std::vector<std::pair<std::string, int>> out;
    for (const FolderItem& f : folder_rows(s.g())) out.emplace_back(f.name.toStdString(), f.count);
    return out;
  };
  using Rows = std::vector<std::pair<std::string, int>>;
  ASSERT_EQ(names_and_counts(), (Rows{{"Home", 0}, {"Work", 1}}));
  spit(s.library() / kMemo / "state.json", R"({"folder": "Home", "filed_by": "hand"})");
  s.c().reload(kMemo);
  s.c().show();
  EXPECT_EQ(names_and_counts(), (Rows{{"Home", 1}, {"Work", 1}}));
  // A folder only a recording names comes with it.
  spit(s.library() / kMemo / "state.json", R"({"folder": "Garden", "filed_by": "hand"})");
  s.c().reload(kMemo);
  s.c().show();
  EXPECT_EQ(names_and_counts(), (Rows{{"Garden", 1}, {"Home", 0}, {"Work", 1}}));
}

// The queue's key stays current after the queue has emptied, so the screen
// keeps its entry; the count reads 0.
TEST(SidebarKeys, QueueKeyKeptAtCountZero) {
  TempDir dir;
  Shell s(false, "{}", quiet_library(dir));
  s.list().pick_sidebar("queue");
  EXPECT_EQ(s.g().find<App>()->sidebar_key, "queue");
  EXPECT_EQ(s.g().find<App>()->queue_count, 0);
  EXPECT_EQ(s.g().find<App>()->processing_title, "");
  auto rows = folder_rows(s.g());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (FolderItem{.name = "x  y", .icon = "folder", .count = 1}));
  s.list().pick_sidebar("folder=x  y");
  EXPECT_EQ(s.g().find<App>()->sidebar_key, "folder=x  y");
  EXPECT_EQ(s.g().find<App>()->list_title, "x  y");
}
