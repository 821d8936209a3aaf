// The first-recording notice, offscreen, over a test Calls global: its answers,
// its keyboard focus and the card's size and place.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <functional>

#include "tests/ui/calls/support/calls.h"

using calls_test::calls;
using controls_test::centre;
using controls_test::find;
using controls_test::pos_in;
using ui_test::Scene;

namespace {

// The notice hosted as the frame hosts it: made while Calls.notice_visible.
const char* kHost = R"qml(Item { id: content; width: 1000; height: 700
  Loader { objectName: "host"; active: Calls.notice_visible; width: content.width; height: content.height
           source: "qrc:/Kavro/Calls/CallNotice.qml" } })qml";

// Builds the scene, shows the window, sizes the root and only then switches the notice on, so the
// card is created in a window already on show. If loading fails win stays null, which the tests
// check before they go on.
struct Notice {
  Scene s;
  std::unique_ptr<QQuickWindow> win;
  Calls* g = nullptr;
  std::vector<bool> answers;

  explicit Notice(double w = 1000, double h = 700) {
    s.install_icons();
    g = &calls(s);
    // The lambda keeps a pointer to this Notice, so the object must stay where it was built while
    // the signal can fire.
    QObject::connect(g, &Calls::notice_answered, [this](bool yes) { answers.push_back(yes); });
    if (!calls_test::load(s, kHost)) return;
    win = controls_test::show(s, 1000, 700);
    // Only the root takes the asked size; the window stays at 1000 by 700. That allows fractional
    // sizes such as 999.3, which a window cannot have.
    s.root()->setSize(QSizeF(w, h));
    PUT(g, notice_visible, true);
  }
  QQuickItem* at(const char* name) const { return find(const_cast<Scene&>(s), name); }
};

}  // namespace

TEST(CallNotice, EachWayOfAnswering) {
  struct Case {
    const char* what;
    std::function<void(Notice&)> act;
    std::vector<bool> answers;
  };
  // The helpers return actions that look their item up when run. The table is built before any
  // Notice exists, and each case gets its own.
  auto click = [](const char* name) {
    return [name](Notice& n) { QTest::mouseClick(n.win.get(), Qt::LeftButton, {}, centre(n.at(name))); };
  };
  auto key = [](Qt::Key k) { return [k](Notice& n) { QTest::keyClick(n.win.get(), k); }; };
  // Positions count from the card's top left corner, so x -1 lands on the dimmed area beside it
  // and 5, 5 on its padding.
  auto at = [](double x, double y) {
    return [x, y](Notice& n) { QTest::mouseClick(n.win.get(), Qt::LeftButton, {}, controls_test::at(n.at("card"), x, y)); };
  };
  // An empty list means the act answers nothing. Only the Understood button gives true; Return and
  // Enter give no answer at all, so they cannot start a recording.
  const Case cases[] = {
      {"understood", click("understood"), {true}},
      {"cancel", click("cancel"), {false}},
      {"escape", key(Qt::Key_Escape), {false}},
      {"return", key(Qt::Key_Return), {}},
      {"enter", key(Qt::Key_Enter), {}},
      {"a letter", key(Qt::Key_A), {}},
      {"dim corner", [](Notice& n) { QTest::mouseClick(n.win.get(), Qt::LeftButton, {}, QPoint(5, 5)); }, {false}},
      {"a pixel left of the card", at(-1, 40), {false}},
      {"the card's padding", at(5, 5), {}},
      {"the title", click("title"), {}},
      {"the highlight box", click("highlight"), {}},
      {"a paragraph", click("first"), {}},
      {"beside the buttons",
       [](Notice& n) { QTest::mouseClick(n.win.get(), Qt::LeftButton, {}, controls_test::at(n.at("buttons"), 20, 18)); },
       {}},
  };
  for (const auto& c : cases) {
    Notice n;
    ASSERT_TRUE(n.win);
    ASSERT_TRUE(n.at("card")) << c.what;
    c.act(n);
    // The whole list is compared, so an act that answered twice would fail as well.
    EXPECT_EQ(n.answers, c.answers) << c.what;
    // The notice never hides itself.
    EXPECT_TRUE(n.at("card")) << c.what;
  }
}

TEST(CallNotice, EscapeIsAcceptedAndOtherKeysPassOn) {
  Notice n;
  ASSERT_TRUE(n.win);
  auto* keys = n.at("keys");
  ASSERT_TRUE(keys->hasActiveFocus());
  // The events are built by hand because the test needs their accepted flag afterwards, which
  // QTest::keyClick does not hand back. sendEvent delivers before it returns, so the flag can be
  // read at once.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(QChar(0x1b)));
  QCoreApplication::sendEvent(n.win.get(), &escape);
  EXPECT_TRUE(escape.isAccepted());
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
  QCoreApplication::sendEvent(n.win.get(), &enter);
  EXPECT_FALSE(enter.isAccepted());
  EXPECT_EQ(n.answers, std::vector<bool>{false});
}

TEST(CallNotice, FocusComesBackEachTimeItIsShown) {
  Notice n;
  ASSERT_TRUE(n.win);
  EXPECT_TRUE(n.at("keys")->hasActiveFocus());
  QTest::mouseClick(n.win.get(), Qt::LeftButton, {}, centre(n.at("cancel")));
  // Cancel only reports, so the test lowers the flag itself, as the owner of the notice would. The
  // Loader then destroys the card, and items must be looked up afresh once it is shown again.
  PUT(n.g, notice_visible, false);
  EXPECT_FALSE(n.at("card"));
  PUT(n.g, notice_visible, true);
  ASSERT_TRUE(n.at("keys"));
  EXPECT_TRUE(n.at("keys")->hasActiveFocus());
  QTest::keyClick(n.win.get(), Qt::Key_Escape);
  // The first false came from the Cancel click, the second from Escape, which reaches the new
  // notice without a click to focus it.
  EXPECT_EQ(n.answers, (std::vector<bool>{false, false}));
}

TEST(CallNotice, TheCardIsCentredOnWholePixels) {
  struct Case {
    double w, h, scale;
  };
  const Case cases[] = {{1000, 700, 2}, {1001, 701, 2}, {999.3, 650.7, 2}, {1001, 701, 1}, {300, 200, 2}, {1000, 700, 3}};
  for (const auto& c : cases) {
    Notice n(c.w, c.h);
    ASSERT_TRUE(n.win);
    // The scale changes after the card is placed, so its position has to be worked out again when
    // the signal comes.
    n.s.theme().scale = c.scale;
    emit n.s.theme().scale_changed();
    auto* card = n.at("card");
    double h = card->height();
    EXPECT_EQ(card->width(), 440);
    EXPECT_EQ(h, std::ceil(h));
    // The free space is halved and rounded to the nearest device pixel. For a width of 1001 half
    // is 280.5: at scale 2 that is pixel 561 and stays 280.5, at scale 1 it becomes 281.
    EXPECT_DOUBLE_EQ(card->x(), std::floor((c.w - 440) / 2 * c.scale + 0.5) / c.scale) << c.w;
    EXPECT_DOUBLE_EQ(card->y(), std::floor((c.h - h) / 2 * c.scale + 0.5) / c.scale) << c.h;
    EXPECT_TRUE(controls_test::on_grid(card->x(), c.scale));
    EXPECT_TRUE(controls_test::on_grid(card->y(), c.scale));
  }
  // Narrower and lower than the card: it overflows on both sides alike.
  Notice small(300, 200);
  // Half of 300 - 440 is -70, so the card is not pinned to the left edge when space runs out.
  EXPECT_LT(small.at("card")->x(), 0);
  EXPECT_LT(small.at("card")->y(), 0);
}

TEST(CallNotice, RowsStackAndTheCardFollowsTheText) {
  Notice n;
  ASSERT_TRUE(n.win);
  auto* card = n.at("card");
  // Both helpers read the layout live, in the card's own coordinates, so the checks do not depend
  // on where the card is centred.
  auto y = [&](const char* name) { return pos_in(n.at(name), card).y(); };
  auto h = [&](const char* name) { return n.at(name)->height(); };
  EXPECT_EQ(y("title"), 26 + 22 + 16);
  EXPECT_EQ(y("first"), y("title") + h("title") + 16);
  EXPECT_EQ(y("highlight"), y("first") + h("first") + 16);
  // The box has no height of its own: it is the second paragraph plus 24 in all.
  EXPECT_EQ(h("highlight"), h("second") + 24);
  EXPECT_EQ(y("privacy"), y("highlight") + h("highlight") + 16);
  EXPECT_EQ(y("buttons"), y("privacy") + h("privacy") + 16);
  // The row of 36 and the bottom margin of 26 close the card, rounded up to a whole height: a sum
  // of 410.4 would give 411.
  EXPECT_EQ(card->height(), std::ceil(y("buttons") + 36 + 26));
  // The inner width is 440 less 26 on either side.
  EXPECT_EQ(n.at("first")->width(), 388);
  EXPECT_EQ(n.at("second")->width(), 338);
  // Buttons at the end of the row, 10 apart, 32 high at y 4.
  auto* understood = n.at("understood");
  auto* cancel = n.at("cancel");
  EXPECT_EQ(pos_in(understood, card).x() + understood->width(), 26 + 388);
  EXPECT_EQ(pos_in(cancel, card).x() + cancel->width() + 10, pos_in(understood, card).x());
  EXPECT_EQ(pos_in(understood, card).y(), y("buttons") + 4);
  EXPECT_TRUE(understood->property("primary").toBool());
  EXPECT_FALSE(cancel->property("primary").toBool());
  EXPECT_EQ(understood->property("label").toString(), QString::fromUtf8("Understood \u00b7 Record"));

  // A longer first paragraph makes the card taller and moves it up by half the growth.
  double height = card->height();
  double top = card->y();
  double line = n.at("first")->property("line_box").toDouble();
  // Doubling the text must add at least one line, whatever the font, so the growth is compared
  // with the height of one line box.
  n.at("first")->setProperty("text", n.at("first")->property("text").toString() + " " +
                                         n.at("first")->property("text").toString());
  double growth = card->height() - height;
  EXPECT_GE(growth, line);
  // The top is rounded to device pixels before and after, so it may miss the exact half of the
  // growth by a little.
  EXPECT_NEAR(card->y(), top - growth / 2, 0.5);
}
