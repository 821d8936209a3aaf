#include <QFontMetricsF>

#include <QQuickItem>
#include <QTest>
#include <QQuickWindow>
#include <gtest/gtest.h>

#include "tests/app/support/app_fixture.h"

namespace {

QQuickItem* host(QQuickWindow* w, const char* name) { return w->findChild<QQuickItem*>(name); }

// What a host has loaded, if anything.
QObject* loaded(QQuickWindow* w, const char* name) {
  QQuickItem* h = host(w, name);
  return h ? h->property("item").value<QObject*>() : nullptr;
}

}  // namespace

TEST(Root, TheFrameHoldsTheStateViewsAndItsOwnOverlays) {
  Shell s;
  QQuickWindow* w = s.c().app->window();
  EXPECT_EQ(w->objectName(), "frame");
  EXPECT_EQ(w->size(), QSize(1440, 900));
  for (const char* name : {"sidebar_host", "list_host", "screen_host"})
    EXPECT_NE(loaded(w, name), nullptr) << name;

  // The scale is known before the first refresh: the list spans the two
  // column edges from the start, and follows them.
  ASSERT_NE(host(w, "list_host"), nullptr);
  EXPECT_EQ(host(w, "list_host")->x(), 210);
  EXPECT_EQ(host(w, "list_host")->width(), 340);
  PUT(s.g().find<App>(), sidebar_width, 250.0);
  PUT(s.g().find<App>(), note_left, 600.0);
  EXPECT_EQ(host(w, "list_host")->x(), 250);
  EXPECT_EQ(host(w, "list_host")->width(), 350);

  // The alert and the toast are the frame's own.
  EXPECT_EQ(loaded(w, "alert_host"), nullptr);
  PUT(s.g().find<Sheets>(), current, QStringLiteral("delete"));
  EXPECT_NE(loaded(w, "alert_host"), nullptr);
  PUT(s.g().find<Sheets>(), current, QString());
  EXPECT_EQ(loaded(w, "alert_host"), nullptr);
  PUT(s.g().find<Toast>(), text, QStringLiteral("Moved to Trash"));
  EXPECT_NE(loaded(w, "toast_host"), nullptr);
}

TEST(Root, AnOpenSheetShowsItsStateAndClosesThroughItsGlobal) {
  Shell s;
  QQuickWindow* w = s.c().app->window();
  ASSERT_TRUE(s.c().app->show());
  s.list().select(kMeeting);
  s.sheets().open_speakers(kMeeting);
  ASSERT_EQ(s.g().find<Sheets>()->current, "speakers");
  QObject* sheet = loaded(w, "speakers_host");
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->objectName(), "speakers_sheet");
  // Its backdrop covers the content; Cancel reaches the sheet's own cancel.
  auto* item = qobject_cast<QQuickItem*>(sheet);
  EXPECT_EQ(item->width(), w->findChild<QQuickItem*>("content")->width());
  auto* close = item->findChild<QQuickItem*>("cancel");
  ASSERT_NE(close, nullptr);
  QMetaObject::invokeMethod(close, "clicked");
  EXPECT_EQ(s.g().find<Sheets>()->current, "");
  EXPECT_EQ(loaded(w, "speakers_host"), nullptr);
}

namespace {

// Every text item below the item whose text is exactly the given one.
void texts_equal(QQuickItem* item, const QString& text, std::vector<QQuickItem*>& out) {
  if (!item) return;
  if (item->inherits("QQuickText") && item->property("text").toString() == text) out.push_back(item);
  for (QQuickItem* child : item->childItems()) texts_equal(child, text, out);
}

}  // namespace

TEST(Root, MarkupInATitleIsDrawnAsItsLiteralText) {
  Shell s;
  const QString markup = "<b>x</b> &amp; <i>y</i>";
  for (const char* file : {"meta.json", "note.json"}) {
    std::string text = slurp(s.library() / kMeeting / file);
    auto at = text.find("Planning the spring release");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::string("Planning the spring release").size(), markup.toStdString());
    s.dir().write(std::string("data/") + kMeeting + "/" + file, text);
  }
  s.c().reload(kMeeting);
  ASSERT_EQ(Recording::title(*s.c().view.read()->find(kMeeting)), markup.toStdString());
  s.list().select(kMeeting);
  QQuickWindow* w = s.c().app->window();
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  QTest::qWait(50);

  std::vector<QQuickItem*> shown;
  texts_equal(w->contentItem(), markup, shown);
  ASSERT_FALSE(shown.empty());  // the row
  // Drawn as wide as its literal characters in its own font.
  for (QQuickItem* t : shown) {
    EXPECT_EQ(t->property("textFormat").toInt(), 0) << "not Text.PlainText";  // Text.PlainText
    QFontMetricsF metrics(t->property("font").value<QFont>());
    // An elided title (the note header's, at this window size) is as wide as its box allows.
    if (t->property("truncated").toBool())
      EXPECT_LE(t->property("contentWidth").toDouble(), t->width() + 0.5);
    else
      EXPECT_NEAR(t->property("contentWidth").toDouble(), metrics.horizontalAdvance(markup), 2.0);
    EXPECT_GT(t->property("contentWidth").toDouble(), 3 * metrics.horizontalAdvance("x & y"));
  }
}
