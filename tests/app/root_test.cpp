#include <QQuickItem>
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

  // Until the scale is known the list spans 0 to the default edge at 550;
  // then it spans the two column edges.
  ASSERT_NE(host(w, "list_host"), nullptr);
  EXPECT_EQ(host(w, "list_host")->x(), 0);
  EXPECT_EQ(host(w, "list_host")->width(), 550);
  PUT(s.g().app, sidebar_width, 210.0);
  PUT(s.g().app, note_left, 550.0);
  EXPECT_EQ(host(w, "list_host")->x(), 210);
  EXPECT_EQ(host(w, "list_host")->width(), 340);

  // The alert and the toast are the frame's own.
  EXPECT_EQ(loaded(w, "alert_host"), nullptr);
  PUT(s.g().sheets, current, QStringLiteral("delete"));
  EXPECT_NE(loaded(w, "alert_host"), nullptr);
  PUT(s.g().sheets, current, QString());
  EXPECT_EQ(loaded(w, "alert_host"), nullptr);
  PUT(s.g().toast, text, QStringLiteral("Moved to Trash"));
  EXPECT_NE(loaded(w, "toast_host"), nullptr);
}

TEST(Root, AnOpenSheetShowsItsStateAndClosesThroughItsGlobal) {
  Shell s;
  QQuickWindow* w = s.c().app->window();
  ASSERT_TRUE(s.c().app->show());
  s.list().select(kMeeting);
  s.sheets().open_speakers(kMeeting);
  ASSERT_EQ(s.g().sheets->current, "speakers");
  QObject* sheet = loaded(w, "speakers_host");
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->objectName(), "state_sheet");
  // Its backdrop covers the content; Close reaches the sheet's own cancel.
  auto* item = qobject_cast<QQuickItem*>(sheet);
  EXPECT_EQ(item->width(), w->findChild<QQuickItem*>("content")->width());
  auto* close = w->findChild<QQuickItem*>("state_sheet_close");
  ASSERT_NE(close, nullptr);
  QMetaObject::invokeMethod(close, "clicked");
  EXPECT_EQ(s.g().sheets->current, "");
  EXPECT_EQ(loaded(w, "speakers_host"), nullptr);
}
