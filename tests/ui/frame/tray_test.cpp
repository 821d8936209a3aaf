// The tray menu as drawn from the tray's state.
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "app/ui/frame/tray.h"

namespace {
int argc = 1;
char arg0[] = "tray_icon_test";
char* argv[] = {arg0, nullptr};

struct Shown {
  QString title;
  bool enabled;
};

std::vector<Shown> shown(QMenu* menu) {
  std::vector<Shown> out;
  for (QAction* a : menu->actions()) out.push_back({a->isSeparator() ? QString("—") : a->text(), a->isEnabled()});
  return out;
}
}  // namespace

class TrayFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
};

TEST_F(TrayFixture, MenuFollowsTheState) {
  TrayIcon tray(false);
  EXPECT_FALSE(tray.has_icon());
  auto start = shown(tray.menu());
  ASSERT_EQ(start.size(), 4u);
  EXPECT_EQ(start[0].title, "Microphone");
  EXPECT_EQ(start[1].title, "—");
  EXPECT_EQ(start[3].title, "Quit kavro");
  EXPECT_EQ(tray.tooltip(), "kavro");

  tray::State rec;
  rec.recording = true;
  rec.elapsed = "4:07";
  rec.warning = "No sound from the computer";
  tray.update(rec, QImage());
  auto r = shown(tray.menu());
  ASSERT_EQ(r.size(), 6u);
  EXPECT_EQ(r[0].title, "Recording · 4:07");
  EXPECT_FALSE(r[0].enabled);
  EXPECT_FALSE(r[1].enabled);
  EXPECT_EQ(r[2].title, "Stop and Process");
  EXPECT_TRUE(r[2].enabled);
  EXPECT_EQ(tray.tooltip(), "kavro, recording · 4:07");

  QSignalSpy stop(&tray, &TrayIcon::stop), quit(&tray, &TrayIcon::quit), open(&tray, &TrayIcon::open);
  tray.menu()->actions()[2]->trigger();
  tray.menu()->actions()[5]->trigger();
  tray.menu()->actions()[4]->trigger();
  EXPECT_EQ(stop.count(), 1);
  EXPECT_EQ(quit.count(), 1);
  EXPECT_EQ(open.count(), 1);
}

TEST_F(TrayFixture, MicrophoneSubmenu) {
  TrayIcon tray(false);
  tray::State idle;
  idle.can_record = true;
  idle.mics = {{"default", "checkmark", "System Default"}, {"", "", "Devices"}, {"usb", "", "USB"}};
  tray.update(idle, QImage());
  QSignalSpy record(&tray, &TrayIcon::record), picked(&tray, &TrayIcon::mic_picked);
  tray.menu()->actions()[0]->trigger();
  EXPECT_EQ(record.count(), 1);
  QMenu* mics = tray.menu()->actions()[1]->menu();
  ASSERT_NE(mics, nullptr);
  auto acts = mics->actions();
  ASSERT_EQ(acts.size(), 3);
  EXPECT_TRUE(acts[0]->isChecked());
  EXPECT_FALSE(acts[1]->isEnabled());
  EXPECT_FALSE(acts[1]->isCheckable());
  EXPECT_FALSE(acts[2]->isChecked());
  acts[2]->trigger();
  ASSERT_EQ(picked.count(), 1);
  EXPECT_EQ(picked[0][0].toString(), "usb");
  // The mark moves only when the state says so.
  EXPECT_FALSE(acts[2]->isChecked() && acts[0]->isChecked() == false);
}

#include "app/tray.h"

TEST_F(TrayFixture, PictureAsImage) {
  QImage idle = tray::image(false, 0, 0);
  EXPECT_EQ(idle.size(), QSize(34, 32));
  EXPECT_EQ(idle.devicePixelRatio(), 2);
  EXPECT_EQ(qAlpha(idle.pixel(10, 16)), 255);  // inside bar 2
  EXPECT_EQ(qRed(idle.pixel(10, 16)) | qGreen(idle.pixel(10, 16)) | qBlue(idle.pixel(10, 16)), 0);
  EXPECT_EQ(qAlpha(idle.pixel(10, 0)), 0);
}
