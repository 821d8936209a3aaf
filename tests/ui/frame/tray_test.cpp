// The tray menu as drawn from the tray's state.
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "app/ui/frame/tray.h"

namespace {
// QApplication takes argc by reference and keeps using argv, so both must outlive it. At namespace
// scope they last as long as the process.
int argc = 1;
char arg0[] = "tray_icon_test";
char* argv[] = {arg0, nullptr};

struct Shown {
  QString title;
  bool enabled;
};

// Flattens the menu into copied values, so a result stays usable after a later update() has
// replaced the actions it was read from. A separator becomes a dash, which lets a test compare it
// like any other title.
std::vector<Shown> shown(QMenu* menu) {
  std::vector<Shown> out;
  for (QAction* a : menu->actions()) out.push_back({a->isSeparator() ? QString("—") : a->text(), a->isEnabled()});
  return out;
}
}  // namespace

class TrayFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The platform plugin is chosen while QApplication is constructed, so the variable must be set
    // before that. An application that already exists is reused, since Qt allows only one at a
    // time.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
};

TEST_F(TrayFixture, MenuFollowsTheState) {
  TrayIcon tray(false);
  EXPECT_FALSE(tray.has_icon());
  auto start = shown(tray.menu());
  // An ASSERT, because the lines below index into the vector and a shorter menu would be read out
  // of bounds.
  ASSERT_EQ(start.size(), 4u);
  EXPECT_EQ(start[0].title, "Microphone");
  EXPECT_EQ(start[1].title, "—");
  EXPECT_EQ(start[3].title, "Quit kavro");
  EXPECT_EQ(tray.tooltip(), "kavro");

  tray::State rec;
  rec.recording = true;
  rec.elapsed = "4:07";
  rec.warning = "No sound from the computer";
  tray.update(rec, QIcon());
  auto r = shown(tray.menu());
  // The warning takes index 1 and pushes the rest down: the stop item is at 2 here, but at 1 when
  // a recording has no warning.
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
  // Three different items were triggered, so a count of one for each signal also shows that no
  // item emits a neighbour's signal as well.
  EXPECT_EQ(stop.count(), 1);
  EXPECT_EQ(quit.count(), 1);
  EXPECT_EQ(open.count(), 1);
}

TEST_F(TrayFixture, MicrophoneSubmenu) {
  TrayIcon tray(false);
  tray::State idle;
  idle.can_record = true;
  // Each entry holds an id, a mark and a title. The one with an empty id is expected as a heading:
  // disabled and not checkable.
  idle.mics = {{"default", "checkmark", "System Default"}, {"", "", "Devices"}, {"usb", "", "USB"}};
  tray.update(idle, QIcon());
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
  // The signal carries the entry's id, "usb", and not the title "USB" that the menu shows.
  EXPECT_EQ(picked[0][0].toString(), "usb");
  // The mark moves only when the state says so.
  EXPECT_FALSE(acts[2]->isChecked() && acts[0]->isChecked() == false);
}

TEST_F(TrayFixture, RebuildsLeaveNoMenusBehind) {
  // Counts over all widgets of the application rather than the tray's children, so a menu left
  // behind without a parent is counted too.
  auto menus = [] {
    int n = 0;
    for (QWidget* w : QApplication::allWidgets()) n += qobject_cast<QMenu*>(w) != nullptr;
    return n;
  };
  // Other menus may already exist in the process, so the checks use the difference from this
  // count.
  int before = menus();
  {
    TrayIcon tray(false);
    tray::State idle, starting, recording;
    idle.can_record = true;
    starting.status = "Starting…";
    recording.recording = true;
    for (int i = 0; i < 60; ++i) {
      // Both the mark and the USB title change with i, so no two rounds hand over the same list.
      // With three states a round, the loop makes 180 updates.
      idle.mics = {{"default", i % 2 ? "checkmark" : "", "System Default"}, {"usb", "", "USB " + std::to_string(i)}};
      for (const tray::State* s : {&idle, &starting, &recording}) tray.update(*s, QIcon());
    }
    EXPECT_EQ(tray.menu()->findChildren<QMenu*>().size(), 1);
    EXPECT_EQ(menus() - before, 2);  // the menu and its microphone submenu
    // The loop ended on the recording state, so this returns to idle with the list of round 59.
    // Its title must come from that round, not from an older submenu.
    tray.update(idle, QIcon());
    QMenu* mics = tray.menu()->actions()[1]->menu();
    ASSERT_NE(mics, nullptr);
    ASSERT_EQ(mics->actions().size(), 2);
    EXPECT_EQ(mics->actions()[1]->text(), "USB 59");
  }
  // The tray has gone out of scope, and both its menu and the submenu must have gone with it.
  EXPECT_EQ(menus(), before);
}

TEST_F(TrayFixture, RunningTimeChangesTheFirstLineInPlace) {
  TrayIcon tray(false);
  tray::State rec;
  rec.recording = true;
  rec.elapsed = "0:01";
  tray.update(rec, QIcon());
  // Kept as action pointers instead of Shown copies, because the comparison below is about
  // identity and not about text.
  auto first = tray.menu()->actions();
  rec.elapsed = "0:02";
  tray.update(rec, QIcon());
  auto now = tray.menu()->actions();
  EXPECT_EQ(now, first);  // the same items, none made again
  EXPECT_EQ(now[0]->text(), "Recording · 0:02");
  EXPECT_EQ(tray.tooltip(), "kavro, recording · 0:02");
  QSignalSpy stop(&tray, &TrayIcon::stop);
  now[1]->trigger();
  // Exactly one: an update in place must neither lose the item's connection nor add a second one.
  EXPECT_EQ(stop.count(), 1);
  // A warning adds an item: the menu is made again, in the table's order.
  rec.warning = "Your microphone sends no sound";
  tray.update(rec, QIcon());
  auto warned = shown(tray.menu());
  ASSERT_EQ(warned.size(), 6u);
  EXPECT_EQ(warned[1].title, "Your microphone sends no sound");
}

#include "app/tray.h"

TEST_F(TrayFixture, PictureAsImage) {
  QImage idle = tray::image(false, 0, 0);
  // These are device pixels. At ratio 2 the picture covers 17 by 16 logical units, while pixel()
  // below still addresses the full 34 by 32.
  EXPECT_EQ(idle.size(), QSize(34, 32));
  EXPECT_EQ(idle.devicePixelRatio(), 2);
  EXPECT_EQ(qAlpha(idle.pixel(10, 16)), 255);  // inside bar 2
  // The OR of the three channels is 0 only when each of them is 0, so this one check means black.
  EXPECT_EQ(qRed(idle.pixel(10, 16)) | qGreen(idle.pixel(10, 16)) | qBlue(idle.pixel(10, 16)), 0);
  EXPECT_EQ(qAlpha(idle.pixel(10, 0)), 0);
}

#include <QDBusConnection>
#include <QDBusVariant>
#include <QPainter>

#include "app/color_scheme.h"
#include "app/ui/window/tray_data.h"
#include "tests/support/notification_bus.h"
#include "tests/support/opaque_box.h"

// What the tray is handed: a square picture at ratio 1 for every size a
// panel asks for, the bars across the width and in the middle; asked at
// twice the size (a panel at scale 2), the larger picture, the same way.
TEST_F(TrayFixture, TheTrayIsHandedSquarePicturesAtRatioOne) {
  for (bool recording : {false, true})
    for (const tray::Tone& tone : {tray::kTemplate, tray::tone_for(tray::Scheme::Dark, false),
                                   tray::tone_for(tray::Scheme::Light, false)}) {
      QIcon icon = tray::icon(recording, 0.8, 2.5, tone);
      std::vector<int> sides;
      for (QSize s : icon.availableSizes()) sides.push_back(s.width());
      // Comparing vectors checks the order and the number of sizes as well as their values.
      EXPECT_EQ(sides, std::vector<int>(std::begin(tray::kTraySides), std::end(tray::kTraySides)));
      for (int side : {16, 22, 24, 32, 48})
        for (double ratio : {1.0, 2.0}) {
          QImage im = icon.pixmap(QSize(side, side), ratio).toImage();
          SCOPED_TRACE(std::to_string(side) + " at " + std::to_string(ratio) + (recording ? " recording" : ""));
          EXPECT_EQ(im.width(), im.height());
          EXPECT_GE(im.width(), side);
          EXPECT_EQ(testing_box::box_of(im).fault(), "");
        }
      // The smallest still shows eight bars, each a sharp column of its own.
      QImage small = icon.pixmap(QSize(16, 16), 1.0).toImage();
      int bars = 0;
      for (int x = 0, was = 0; x < 16; ++x) {
        // A bar is counted where a column turns from off to on at mid-height, and an alpha below
        // 200 counts as off. Eight bars with seven gaps need 15 of the 16 columns, so two bars
        // that touch or a blurred one would lower the count.
        int now = qAlpha(small.pixel(x, 8)) >= 200;
        bars += now && !was;
        was = now;
      }
      EXPECT_EQ(bars, 8);
      // Each size is drawn for itself, not scaled from another.
      EXPECT_EQ(icon.pixmap(QSize(16, 16), 1.0).devicePixelRatio(), 1.0);
      EXPECT_EQ(icon.pixmap(QSize(16, 16), 1.0).size(), QSize(16, 16));
    }
}

// Until the tray has its picture it is not shown: Qt would say
// "QSystemTrayIcon::setVisible: No Icon set".
TEST_F(TrayFixture, TheIconIsShownOnlyWithItsPicture) {
  QStringList said;
  // A message handler is a plain function pointer, so the lambda cannot capture; it reaches the
  // local list through this static pointer.
  static QStringList* seen;
  seen = &said;
  auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { seen->push_back(m); });
  {
    TrayIcon icon(true);
    EXPECT_FALSE(icon.icon_shown());
    icon.update({}, tray::icon(false, 0, 0));
  }
  // Restored only after the inner scope has closed, so messages from the icon's destruction are
  // collected too. It must happen before the list goes out of scope, or the handler would write
  // through a dangling pointer.
  qInstallMessageHandler(previous);
  EXPECT_TRUE(said.filter("No Icon set").isEmpty()) << said.join("\n").toStdString();
}

namespace {

QColor colour(tray::Rgb c) { return QColor(c.r, c.g, c.b); }
tray::Rgb rgb(QRgb c) { return {std::uint8_t(qRed(c)), std::uint8_t(qGreen(c)), std::uint8_t(qBlue(c))}; }

// The picture as the panel shows it.
QImage on_panel(const QImage& picture, tray::Rgb panel) {
  // A format without alpha: the picture is blended onto the panel colour, and the pixels read back
  // are the final opaque ones.
  QImage out(picture.size(), QImage::Format_RGB32);
  out.fill(colour(panel));
  QPainter p(&out);
  QImage plain = picture;
  // With its ratio of 2 left in place, the 34 by 32 picture would be drawn over only 17 by 16
  // pixels of the panel. The change is made on a copy, so the caller's picture keeps its ratio.
  plain.setDevicePixelRatio(1);
  p.drawImage(0, 0, plain);
  return out;
}

// The contrast at the tallest bar's middle, and the most any pixel has.
std::pair<double, double> contrasts(const QImage& shown, tray::Rgb panel, QPoint middle = {10, 16}) {
  double most = 1;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) most = std::max(most, tray::contrast(rgb(shown.pixel(x, y)), panel));
  // The default middle fits only the 34 by 32 picture. For another size the caller passes its own
  // point, as (15, 24) for the 48 pixel one.
  return {tray::contrast(rgb(shown.pixel(middle)), panel), most};
}

const tray::Rgb kDarkPanels[] = {{0, 0, 0}, {0x1d, 0x1d, 0x1d}, {0x31, 0x36, 0x3b}, {0x3c, 0x3c, 0x3c}};
const tray::Rgb kLightPanels[] = {{0xff, 0xff, 0xff}, {0xf6, 0xf5, 0xf4}, {0xef, 0xf0, 0xf1}, {0xd6, 0xd2, 0xd0}};

}  // namespace

TEST_F(TrayFixture, PictureReadsOnThePanelOfEveryScheme) {
  using tray::Scheme;
  struct Case {
    Scheme scheme;
    bool palette_dark;
    bool dark_panel;  // the panel the tone is drawn for
  };
  // A stated scheme wins over the palette: Dark with a light palette still means a dark panel.
  // NoPreference also counts as dark here, and only Unknown follows the palette.
  const Case cases[] = {
      {Scheme::Dark, false, true},          {Scheme::Light, true, false},
      {Scheme::NoPreference, false, true},  {Scheme::Unknown, true, true},
      {Scheme::Unknown, false, false},
  };
  for (const Case& c : cases) {
    tray::Tone tone = tray::tone_for(c.scheme, c.palette_dark);
    // The picture, and the 48 pixels one the tray is handed (its tallest bar at column 15).
    for (auto [recording, handed] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
      QImage picture = handed ? tray::icon(recording, 1, 0.1, tone).pixmap(QSize(48, 48), 1.0).toImage()
                              : tray::image(recording, 1, 0.1, tone);
      QPoint at = handed ? QPoint(15, 24) : QPoint(10, 16);
      for (tray::Rgb panel : kDarkPanels) {
        auto [middle, most] = contrasts(on_panel(picture, panel), panel, at);
        // Drawn for this panel: the bars themselves stand out; a wrong guess
        // still shows their edge.
        EXPECT_GE(c.dark_panel ? middle : most, c.dark_panel ? 7.0 : 3.0) << int(c.scheme) << " recording " << recording;
      }
      for (tray::Rgb panel : kLightPanels) {
        auto [middle, most] = contrasts(on_panel(picture, panel), panel, at);
        // The roles are swapped from the loop above: for a dark-panel case, a light panel is the
        // wrong guess, so its best pixel needs only 3.0.
        EXPECT_GE(c.dark_panel ? most : middle, c.dark_panel ? 3.0 : 7.0) << int(c.scheme) << " recording " << recording;
      }
    }
  }
  // The template form stays as it was: black, the shape in alpha.
  QImage plain = tray::image(false, 0, 0);
  EXPECT_EQ(plain.pixel(10, 16), qRgba(0, 0, 0, 255));
}

namespace {

// The settings portal on a private bus, answering one colour scheme.
class FakePortal : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
 public:
  // Sent as an unsigned integer: 1 is dark and 2 is light. Read() looks at it on each call.
  uint scheme = 0;

 public slots:
  QDBusVariant Read(const QString& group, const QString& key) {
    if (group != "org.freedesktop.appearance" || key != "color-scheme") return QDBusVariant(QVariant());
    // The value is wrapped twice, a variant inside the returned variant, as this portal's Read
    // method does. The SettingChanged signal sent further down wraps it once.
    return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant(scheme))));
  }
};

}  // namespace

TEST_F(TrayFixture, PictureFollowsTheDesktopsScheme) {
  testing_bus::Bus bus;
  QDBusConnection portal_side = bus.connect("portal");
  FakePortal portal;
  portal.scheme = 2;  // light
  // Object and service are registered before the ColorScheme is made, so its first question finds
  // a portal to answer it.
  ASSERT_TRUE(portal_side.registerObject("/org/freedesktop/portal/desktop", &portal, QDBusConnection::ExportAllSlots));
  ASSERT_TRUE(portal_side.registerService("org.freedesktop.portal.Desktop"));

  // Declared before the Tray that is given its address, so it is destroyed after it.
  TrayData data;
  auto scheme = std::make_shared<ColorScheme>(bus.connect("app"));
  Tray made = tray::attach(&data, std::make_shared<TrayIcon>(false), scheme);
  auto shown = [&] { return data.icon.value<QIcon>().pixmap(QSize(64, 64), 1.0).toImage(); };
  // The 48 pixel picture has this point at (15, 24); scaled by 64/48 that gives (20, 32).
  auto bar = [&] { return rgb(shown().pixel(20, 32)); };  // the tallest bar's middle
  auto dark = tray::tone_for(tray::Scheme::Light, false).bar;
  QSignalSpy changed(scheme.get(), &ColorScheme::changed);
  // The portal object lives in this same thread, so its answer can come only while wait() runs the
  // event loop.
  ASSERT_TRUE(changed.wait(5000));
  EXPECT_EQ(scheme->portal(), tray::Scheme::Light);
  EXPECT_EQ(bar(), dark);

  // Recording, then the desktop turns dark: the same picture, redrawn light.
  made.painter->draw(true, 0.5, 3.2);
  QImage recording_dark = shown();
  QDBusMessage signal = QDBusMessage::createSignal("/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
                                                   "SettingChanged");
  // portal.scheme stays at 2, so Dark can be reached only through the value carried by the signal,
  // not by reading the setting again.
  signal << QString("org.freedesktop.appearance") << QString("color-scheme") << QVariant::fromValue(QDBusVariant(uint(1)));
  ASSERT_TRUE(portal_side.send(signal));
  ASSERT_TRUE(changed.wait(5000));
  EXPECT_EQ(scheme->portal(), tray::Scheme::Dark);
  QImage recording_light = shown();
  // Nothing calls draw() after the change, so equality shows that the redraw reused the last
  // recording flag, level and time with the new tone.
  EXPECT_EQ(recording_light, tray::icon(true, 0.5, 3.2, tray::tone_for(tray::Scheme::Dark, false)).pixmap(QSize(64, 64), 1.0).toImage());
  EXPECT_NE(recording_light, recording_dark);
}

TEST_F(TrayFixture, WithoutAPortalThePaletteDecides) {
  // No connection was opened under this name, so the object is a disconnected one and no portal
  // can answer.
  ColorScheme scheme{QDBusConnection("none")};
  QPalette before = QApplication::palette();
  QPalette dark = before;
  dark.setColor(QPalette::Window, QColor(30, 30, 30));
  QSignalSpy changed(&scheme, &ColorScheme::changed);
  QApplication::setPalette(dark);
  QCoreApplication::processEvents();
  EXPECT_GE(changed.count(), 1);
  EXPECT_EQ(scheme.portal(), tray::Scheme::Unknown);
  EXPECT_EQ(scheme.tone().bar, tray::tone_for(tray::Scheme::Dark, false).bar);
  // The palette belongs to the whole application, so it is put back for the tests that follow. The
  // last check also relies on the starting palette being a light one.
  QApplication::setPalette(before);
  EXPECT_EQ(scheme.tone().bar, tray::tone_for(tray::Scheme::Light, false).bar);
}

#include "tray_test.moc"
