// The Claude card in the program's two hosts: the note pane's empty state
// (centred, min(W − 56, 480) wide, while the set-up needs doing) and the
// processing pane of a recording that waits for Claude (the pane's width,
// also once connected).
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "app/presenters/claude.h"
#include "core/meta.h"
#include "app/model/queue_meta.h"
#include "tests/app/support/app_fixture.h"
#include "tests/ui/controls/support/controls.h"

namespace fs = std::filesystem;

namespace {

using controls_test::find_in;

QQuickItem* root(Shell& s) { return s.c().app->window()->contentItem(); }

// The card the empty state's loader made, once the window has laid out.
QQuickItem* card_in(Shell& s, const char* host) {
  s.c().app->window()->resize(1200, 800);
  QQuickItem* item = nullptr;
  for (int i = 0; i < 20 && !item; ++i) {
    QTest::qWait(20);
    if (auto* loader = find_in(root(s), host)) item = loader->property("item").value<QQuickItem*>();
  }
  return item;
}

}  // namespace

TEST(ClaudeCardHosts, TheEmptyNotePaneShowsItWhileTheSetUpNeedsDoing) {
  TempDir empty;
  fs::create_directories(empty / "lib");
  Shell s(true, "{}", empty / "lib");
  auto& claude = s.c().presenter<ClaudePresenter>();
  struct Case {
    const char* stage;
    bool shown;
  };
  for (const Case& c : {Case{"missing", true}, Case{"signingin", true}, Case{"ready", false}, Case{"nonsense", false}}) {
    claude.show_claude_stage(c.stage);
    QQuickItem* card = card_in(s, "claude_card");
    EXPECT_EQ(card != nullptr, c.shown) << c.stage;
    if (!card) continue;
    auto* loader = find_in(root(s), "claude_card");
    QQuickItem* pane = loader->parentItem();
    EXPECT_EQ(card->width(), std::min(pane->width() - 56, 480.0)) << c.stage;
    EXPECT_EQ(card->height(), card->implicitHeight()) << c.stage;
    EXPECT_DOUBLE_EQ(loader->x(), (pane->width() - card->width()) / 2) << c.stage;
  }
}

TEST(ClaudeCardHosts, TheProcessingPaneShowsItWhileTheRunWaitsForClaude) {
  Shell s(true);
  ASSERT_TRUE(queue::update_meta(s.library() / kWaiting, {{"status", "needs_claude"}, {"step", 5}}));
  s.c().reload(kWaiting);
  s.list().open(kWaiting, std::nullopt);
  auto& claude = s.c().presenter<ClaudePresenter>();
  for (const char* stage : {"signedout", "ready"}) {
    claude.show_claude_stage(stage);
    s.c().show();
    QQuickItem* holder = nullptr;
    for (int i = 0; i < 30 && !holder; ++i) {
      QTest::qWait(20);
      holder = find_in(root(s), "claude");
    }
    ASSERT_TRUE(holder) << stage;
    auto* card = find_in(holder, "background");
    ASSERT_TRUE(card) << stage;
    EXPECT_EQ(card->width(), holder->width()) << stage;
    EXPECT_GT(holder->height(), 0) << stage;
    auto* title = find_in(holder, "title");
    EXPECT_EQ(title->property("text").toString(),
              std::string_view(stage) == "ready" ? "Claude is connected" : "Sign in to Claude");
  }
}
