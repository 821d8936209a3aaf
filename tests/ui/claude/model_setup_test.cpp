// The model set-up screen offscreen with ModelsData filled from C++: the
// content width and bars at two window widths, done rows, the banner's gap,
// the centring, and the label the button sends.
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include "app/ui/window/models_data.h"
#include "tests/support/scene.h"
#include "tests/ui/controls/support/controls.h"

Q_IMPORT_QML_PLUGIN(Kavro_WindowPlugin)
Q_IMPORT_QML_PLUGIN(Kavro_ClaudePlugin)

using controls_test::find;
using controls_test::find_in;
using controls_test::pos_in;

namespace {

// The fractions match the texts: 480 MB of 1.6 GB is 0.3, and 40 of 305 is about 0.13. Names are
// the same in both versions, so an update changes only the second row's done flag.
QVariantList rows(bool second_done) {
  QVariantList out;
  out.push_back(QVariant::fromValue(ModelRow{"Whisper large-v3-turbo", "480 MB of 1.6 GB", 0.3f, false}));
  out.push_back(QVariant::fromValue(ModelRow{"Speaker separation", "40 MB of 305 MB", 0.13f, second_done}));
  return out;
}

// Every item of that name under `under`.
void all(QQuickItem* under, const QString& name, std::vector<QQuickItem*>& out) {
  // Accepts null, so named() gives an empty list when the screen failed to load.
  if (!under) return;
  if (under->objectName() == name) out.push_back(under);
  for (auto* child : under->childItems()) all(child, name, out);
}

struct Screen {
  ui_test::Scene s;
  ModelsData* d = nullptr;
  QQuickItem* screen = nullptr;
  std::unique_ptr<QQuickWindow> win;

  // The data object is filled before the screen is created, so the first layout already has two
  // rows, neither of them done.
  Screen(int w, int h) {
    s.install_icons();
    s.load("import Kavro.Window\nItem { }");
    d = s.engine().singletonInstance<ModelsData*>(qmlTypeId("Kavro.Window", 1, 0, "ModelsData"));
    PUT(d, summary, QString("Speech and speaker models \u00b7 1.93 GB, once"));
    PUT(d, explanation, QString("About 4 min left. You can close this."));
    PUT(d, action, QString("Pause"));
    d->rows->update(rows(false), "name");
    screen = s.load(QString("import Kavro.Claude\nModelSetup { width: %1; height: %2 }").arg(w).arg(h));
    if (screen) win = controls_test::show(s, w, h);
    settle();
  }
  // Asks for a frame and gives it 30 ms, since sizes and positions may settle only when the window
  // lays out its items. Call it after a change and before measuring.
  void settle() {
    if (win) {
      win->requestUpdate();
      QTest::qWait(30);
    }
  }
  std::vector<QQuickItem*> named(const char* name) {
    std::vector<QQuickItem*> out;
    all(screen, name, out);
    return out;
  }
  // Gives null for a row whose progress loader is empty, as for a done row. The index is not
  // checked, so the row must exist.
  QQuickItem* line(int row) {
    auto* progress = find_in(named("model_row")[row], "progress");
    return progress ? progress->property("item").value<QQuickItem*>() : nullptr;
  }
  double column_height() { return screen->property("column_height").toDouble(); }
};

int bars(QQuickItem* line) { return find_in(line, "bars")->property("count").toInt(); }

}  // namespace

TEST(ModelSetup, TheContentIsNarrowedAndNeverCentredAcross) {
  struct Case {
    int width;
    double content;
    int bars;
  };
  // The content is the window less 36 on each side, but at most 560: 400 - 72 = 328, while 1000 -
  // 72 = 928 is cut to 560. That comes to about one bar for every 5 px.
  for (const Case& c : {Case{400, 328, 66}, Case{1000, 560, 112}}) {
    Screen m(c.width, 700);
    ASSERT_TRUE(m.screen);
    auto* column = find(m.s, "column");
    // The left edge stays at 36 at both widths; centred in the 1000 px window, the column would
    // start at 220.
    EXPECT_EQ(column->x(), 36) << c.width;
    EXPECT_EQ(column->width(), c.content) << c.width;
    ASSERT_EQ(m.named("model_row").size(), 2u);
    for (int r = 0; r < 2; ++r) {
      ASSERT_TRUE(m.line(r)) << c.width;
      EXPECT_EQ(m.line(r)->width(), c.content);
      EXPECT_EQ(bars(m.line(r)), c.bars) << c.width;
    }
    // The amount sits at the right edge, 1 px down.
    auto* amount = find_in(m.named("model_row")[0], "amount");
    EXPECT_DOUBLE_EQ(pos_in(amount, column).x() + amount->width(), c.content);
    EXPECT_EQ(amount->y(), 1);
    // Centred in height on whole device pixels.
    double s = m.s.theme().scale;
    // Rounds to a whole device pixel and converts back. For a column 301 high, scale 1 gives
    // floor(199.5 + 0.5) = 200, while scale 2 gives floor(399 + 0.5) / 2 = 199.5.
    EXPECT_DOUBLE_EQ(column->y(), std::floor(s * (700 - m.column_height()) / 2 + 0.5) / s);
  }
}

TEST(ModelSetup, ADoneRowLosesItsLineAndTheBannerBringsItsGap) {
  Screen m(1000, 700);
  auto first = m.named("model_row");
  // Heights are kept as numbers, and the row is looked up again after the update, because the old
  // item pointers need not survive it.
  double row_height = first[1]->height();
  double tall = m.column_height();
  m.d->rows->update(rows(true), "name");
  m.settle();
  auto* done_row = m.named("model_row")[1];
  // The progress line and its spacing make up 20 px, so the row and the whole column shrink by the
  // same amount.
  EXPECT_DOUBLE_EQ(done_row->height(), row_height - 20);
  EXPECT_FALSE(m.line(1));
  EXPECT_FALSE(find_in(done_row, "amount")->isVisible());
  auto* done = find_in(done_row, "done")->property("item").value<QQuickItem*>();
  ASSERT_TRUE(done);
  EXPECT_DOUBLE_EQ(pos_in(done, find(m.s, "column")).x() + done->width(), 560);
  EXPECT_DOUBLE_EQ(m.column_height(), tall - 20);

  auto* explanation = find(m.s, "explanation");
  double before = explanation->y();
  PUT(m.d, error, QString("ggml-large-v3-turbo.bin has no known digest, so it was not downloaded."));
  m.settle();
  auto* banner = find(m.s, "banner");
  EXPECT_TRUE(banner->isVisible());
  // The banner takes the place where the explanation was and pushes it down by its own height plus
  // a gap of 22. Clearing the error must undo both.
  EXPECT_DOUBLE_EQ(explanation->y(), before + banner->height() + 22);
  EXPECT_DOUBLE_EQ(banner->y(), before);
  PUT(m.d, error, QString());
  m.settle();
  EXPECT_DOUBLE_EQ(explanation->y(), before);
}

TEST(ModelSetup, TheButtonSendsItsLabelAndTheLinesFollowBusy) {
  Screen m(1000, 700);
  // This differs from the "Pause" set when the screen was built, so the click has to send the
  // current label.
  PUT(m.d, action, QString("Try Again"));
  PUT(m.d, action_primary, true);
  PUT(m.d, busy, false);
  QSignalSpy sent(m.d, &ModelsData::action_clicked);
  auto* button = find(m.s, "action");
  QTest::mouseClick(m.win.get(), Qt::LeftButton, {}, controls_test::centre(button));
  ASSERT_EQ(sent.count(), 1);
  EXPECT_EQ(sent[0][0].toString(), "Try Again");
  // The lines move only while busy is set, and switching it must leave the first row's progress at
  // 0.3.
  EXPECT_FALSE(m.line(0)->property("animated").toBool());
  PUT(m.d, busy, true);
  EXPECT_TRUE(m.line(0)->property("animated").toBool());
  EXPECT_FLOAT_EQ(m.line(0)->property("progress").toFloat(), 0.3f);
}
