// The Claude card offscreen with ClaudeData filled from C++: what each stage
// shows and where, the height it asks for, and the labels its clicks send.
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include "app/ui/window/claude_data.h"
#include "tests/support/scene.h"
#include "tests/ui/controls/support/controls.h"

Q_IMPORT_QML_PLUGIN(Kavro_WindowPlugin)
Q_IMPORT_QML_PLUGIN(Kavro_ClaudePlugin)

using controls_test::find;
using controls_test::pos_in;

namespace {

// Holds one card in a scene and window of its own, with `d` as the data object the card reads.
// Tests write to `d` and then measure the items or click in `win`.
struct Card {
  ui_test::Scene s;
  ClaudeData* d = nullptr;
  QQuickItem* card = nullptr;
  std::unique_ptr<QQuickWindow> win;

  explicit Card(double width = 480) {
    s.install_icons();
    // Importing the module registers its types. The empty Item is loaded first so that qmlTypeId
    // can find ClaudeData on the next line.
    s.load("import Kavro.Window\nItem { }");
    d = s.engine().singletonInstance<ClaudeData*>(qmlTypeId("Kavro.Window", 1, 0, "ClaudeData"));
    // The height is bound to implicitHeight, so the card resizes itself whenever its content
    // changes.
    card = s.load(QString("import Kavro.Claude\nClaudeCard { width: %1; height: implicitHeight }").arg(width));
    // If the card fails to load, `win` stays null, so the clicking tests depend on a successful
    // load.
    if (card) win = controls_test::show(s, int(width) + 20, 400);
  }
  // Writes every property the tests vary, so nothing is left over from the stage before. Leaving
  // out `problem` clears it, which takes away the banner.
  void stage(const char* title, const char* detail, const char* primary, const char* secondary, bool busy,
             bool connected, const char* problem = "") {
    PUT(d, title, QString(title));
    PUT(d, detail, QString(detail));
    PUT(d, primary_label, QString(primary));
    PUT(d, secondary_label, QString(secondary));
    PUT(d, busy, busy);
    PUT(d, connected, connected);
    PUT(d, problem, QString(problem));
  }
  // A loader that is switched off has a null item, so a null result means that the part is not
  // shown.
  QQuickItem* item(const char* loader) {
    auto* l = find(s, loader);
    return l ? l->property("item").value<QQuickItem*>() : nullptr;
  }
  double y(const char* name) { return pos_in(find(s, name), card).y(); }
};

const char* const kDetail = "Sign in in the browser window that opened, then come back here.";

}  // namespace

TEST(ClaudeCard, EveryStageShowsItsPartsInPlace) {
  struct Case {
    const char* title;
    const char* primary;
    const char* secondary;
    bool busy, connected;
  };
  // The first case has no title or buttons, and the last turns on both marks at once to check that
  // they sit side by side.
  const Case cases[] = {
      {"", "", "", false, false},
      {"Connect Claude", "Install Claude Code", "Use an API key instead", false, false},
      {"Installing Claude Code\u2026", "", "", true, false},
      {"Sign in to Claude", "Sign In", "Use an API key instead", false, false},
      {"Waiting for your browser\u2026", "", "Sign in from a terminal", true, false},
      {"Claude is connected", "", "", false, true},
      {"Both marks", "", "", true, true},
  };
  Card c;
  ASSERT_TRUE(c.card);
  for (const auto& k : cases) {
    c.stage(k.title, kDetail, k.primary, k.secondary, k.busy, k.connected);
    // Lets pending events run, so that layout work put off by the new stage can finish before
    // positions are read.
    QTest::qWait(1);
    auto* check = c.item("check");
    auto* spinner = c.item("spinner");
    auto* primary = c.item("primary");
    auto* link = c.item("link");
    EXPECT_EQ(check != nullptr, k.connected) << k.title;
    EXPECT_EQ(spinner != nullptr, k.busy) << k.title;
    EXPECT_EQ(primary != nullptr, *k.primary != 0) << k.title;
    EXPECT_EQ(link != nullptr, *k.secondary != 0) << k.title;
    auto* title = find(c.s, "title");
    // The head row is as tall as its tallest part: the check mark at 18, the spinner at 20, or the
    // title.
    double head = std::max({k.connected ? 18.0 : 0.0, k.busy ? 20.0 : 0.0, title->height()});
    // The left margin is 18, the check mark moves the title by 26 and the spinner by 28. With both
    // shown the title starts at 18 + 26 + 28 = 72, and the spinner at 44.
    double title_x = 18 + (k.connected ? 26 : 0) + (k.busy ? 28 : 0);
    EXPECT_DOUBLE_EQ(pos_in(title, c.card).x(), title_x) << k.title;
    if (check) {
      EXPECT_DOUBLE_EQ(pos_in(check, c.card).x(), 18) << k.title;
    }
    if (spinner) {
      EXPECT_DOUBLE_EQ(pos_in(spinner, c.card).x(), k.connected ? 44 : 18) << k.title;
    }
    auto* detail = find(c.s, "detail");
    EXPECT_DOUBLE_EQ(c.y("detail"), 18 + head + 10) << k.title;
    // The card is 480 wide with a margin of 18 on each side, which leaves 444.
    EXPECT_DOUBLE_EQ(detail->width(), 480 - 36);
    double bottom = c.y("detail") + detail->height();
    // Without either button there is no row and no gap above it, so the card ends 18 below the
    // detail text.
    if (primary || link) {
      double row = bottom + 10;
      // The button is 32 high and the link may be lower; the taller one sets the row's height.
      double h = std::max(primary ? 32.0 : 0.0, link ? link->height() : 0.0);
      if (primary) {
        EXPECT_DOUBLE_EQ(pos_in(primary, c.card).y(), row) << k.title;
        // The 28 is the padding on both sides of the label together.
        EXPECT_DOUBLE_EQ(primary->width(), primary->property("label_width").toDouble() + 28);
      }
      if (link) {
        // 16 after the button, or at the left edge without one.
        EXPECT_DOUBLE_EQ(pos_in(link, c.card).x(), primary ? 18 + primary->width() + 16 : 18) << k.title;
        // The link is centred against the button: a link 20 high would sit (32 - 20) / 2 = 6 lower
        // than the row's top. Alone, it sets the row's height itself and the offset is 0.
        EXPECT_DOUBLE_EQ(pos_in(link, c.card).y(), row + std::max(h - link->height(), 0.0) / 2) << k.title;
      }
      bottom = row + h;
    }
    EXPECT_DOUBLE_EQ(c.card->implicitHeight(), bottom + 18) << k.title;
  }
}

TEST(ClaudeCard, AProblemAddsTheBannerAndItsGap) {
  Card c;
  c.stage("Sign in to Claude", kDetail, "Sign In", "Use an API key instead", false, false);
  // Measured before the banner appears, so that the checks below compare the same card with and
  // without it.
  double without = c.card->implicitHeight();
  double buttons = pos_in(c.item("primary"), c.card).y();
  // Only the problem text changes here, so any movement comes from the banner. It takes its place
  // 10 below the detail, and what follows moves down by its height plus another 10.
  PUT(c.d, problem, QString("The sign-in didn't finish. Try again, or sign in from a terminal."));
  auto* banner = c.item("banner");
  ASSERT_TRUE(banner);
  EXPECT_DOUBLE_EQ(pos_in(banner, c.card).y(), c.y("detail") + find(c.s, "detail")->height() + 10);
  EXPECT_DOUBLE_EQ(pos_in(c.item("primary"), c.card).y(), buttons + banner->height() + 10);
  EXPECT_DOUBLE_EQ(c.card->implicitHeight(), without + banner->height() + 10);
  // Clearing the text must remove the banner's item as well as its gap, which brings the card back
  // to its first height.
  PUT(c.d, problem, QString());
  EXPECT_FALSE(c.item("banner"));
  EXPECT_DOUBLE_EQ(c.card->implicitHeight(), without);
}

TEST(ClaudeCard, AClickSendsTheLabelOfThatMoment) {
  Card c;
  c.stage("Connect Claude", kDetail, "Install Claude Code", "Use an API key instead", false, false);
  // The spy records only what is sent after it is attached, so it has to come before the first
  // click.
  QSignalSpy sent(c.d, &ClaudeData::action);
  QTest::mouseClick(c.win.get(), Qt::LeftButton, {}, controls_test::centre(c.item("primary")));
  QTest::mouseClick(c.win.get(), Qt::LeftButton, {}, controls_test::centre(c.item("link")));
  // The label changes between two clicks on the same button. The third signal must carry the new
  // text, which shows that the label is read when clicked and not kept from when the button was
  // made.
  PUT(c.d, primary_label, QString("Sign In"));
  QTest::mouseClick(c.win.get(), Qt::LeftButton, {}, controls_test::centre(c.item("primary")));
  ASSERT_EQ(sent.count(), 3);
  EXPECT_EQ(sent[0][0].toString(), "Install Claude Code");
  EXPECT_EQ(sent[1][0].toString(), "Use an API key instead");
  EXPECT_EQ(sent[2][0].toString(), "Sign In");
  // The narrower button moves the link with it.
  EXPECT_DOUBLE_EQ(pos_in(c.item("link"), c.card).x(), 18 + c.item("primary")->width() + 16);
  // Hover darkens the primary button's fill.
  auto* face = controls_test::find_in(c.item("primary"), "face");
  QTest::mouseMove(c.win.get(), controls_test::centre(c.item("primary")));
  EXPECT_EQ(controls_test::color_of(face), c.s.theme().accent_pressed);
  // This point is near the left edge and low in the 400 px window, away from the button, so the
  // hover ends and the normal fill returns.
  QTest::mouseMove(c.win.get(), QPoint(2, 380));
  EXPECT_EQ(controls_test::color_of(face), c.s.theme().accent);
}

TEST(ClaudeCard, ANarrowCardGrowsTallerAndKeepsItsButtonsWhole) {
  Card wide(480), narrow(260);
  // The text has to be long enough to wrap into more lines at 260 than at 480; a short one would
  // give both cards the same height.
  const char* detail =
      "kavro writes your notes with Claude, on the Claude plan you already have (Pro or Max). Claude Code links it to "
      "this computer: kavro installs it with Anthropic's installer, then you sign in once in your browser.";
  for (Card* c : {&wide, &narrow}) c->stage("Connect Claude", detail, "Install Claude Code", "Use an API key instead", false, false);
  EXPECT_GT(narrow.card->implicitHeight(), wide.card->implicitHeight());
  EXPECT_DOUBLE_EQ(narrow.item("primary")->width(), wide.item("primary")->width());
  // The link may move down only by what the title and the detail text above it add. Any further
  // difference would mean that it had wrapped below the button in the narrow card.
  EXPECT_DOUBLE_EQ(pos_in(narrow.item("link"), narrow.card).y(), pos_in(wide.item("link"), wide.card).y() +
                                                                      narrow.y("detail") - wide.y("detail") +
                                                                      find(narrow.s, "detail")->height() -
                                                                      find(wide.s, "detail")->height());
  // The least width the row needs is the button, the gap of 16 and the link, with neither of them
  // squeezed.
  EXPECT_DOUBLE_EQ(narrow.card->property("buttons_minimum").toDouble(),
                   narrow.item("primary")->width() + 16 + narrow.item("link")->width());
}
