// Draws the call screens and the processing pane at scale 2 with test globals
// into <build>/snapshots/calls-<name>.png, to look at, and checks that each
// picture loads without a QML warning and draws something.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QQuickWindow>
#include <QTest>

#include <functional>
#include <vector>

#include "tests/ui/calls/support/calls.h"

using calls_test::button;
using calls_test::rows;

namespace {

// The initialiser runs before main, so the variable is set before the test body reaches
// ensure_app(). Qt reads QT_SCALE_FACTOR as the application starts; set later, it would leave the
// pictures at their logical size and the width check would fail.
const bool scaled = [] {
  qputenv("QT_SCALE_FACTOR", "2");
  return true;
}();

// Width and height are logical pixels, so the saved image has twice as many each way. The name
// ends up in the output file's name and must be unique, or a later picture would replace an
// earlier one.
struct Picture {
  const char* name;
  int width, height;
  const char* qml;
  std::function<void(Calls&, ProcessingData&)> fill;
  bool open_menu = false;
};

const char* kButtonPage = R"qml(Rectangle { color: Theme.tint
  Item { x: 14; y: 14; width: 212; RecordButton {} } })qml";
// The button sits 200 px down a page drawn 248 px high, which leaves the room above it for the
// menu.
const char* kMenuPage = R"qml(Rectangle { color: Theme.tint
  Item { objectName: "slot"; x: 14; y: 200; width: 212; RecordButton {} } })qml";
const char* kPanelPage = R"qml(Rectangle { color: Theme.tint
  Item { x: 14; y: 14; width: 212; LivePanel {} } })qml";
const char* kPanelMenuPage = R"qml(Rectangle { color: Theme.tint
  Item { x: 14; y: 200; width: 212; LivePanel {} } })qml";
// The Loader stays empty until the fill step sets notice_visible, so this page also covers the
// switch from nothing to a loaded notice.
const char* kNoticePage = R"qml(Rectangle { color: Theme.tint
  Loader { active: Calls.notice_visible; width: parent.width; height: parent.height
           source: "qrc:/Kavro/Calls/CallNotice.qml" } })qml";
const char* kPanePage = R"qml(Rectangle { color: Theme.card
  ProcessingPane { width: parent.width; height: parent.height } })qml";

// The rows go in before the signal, so whatever opens on the request finds a filled list. The flag
// is assigned directly here, so the change signal has to be emitted by hand for bindings to notice
// it.
void request_menu(Calls& g) {
  g.mics->set(calls_test::mic_rows("mic=alsa_input.usb"));
  g.mic_menu_requested = true;
  emit g.mic_menu_requested_changed();
}

// The fill functions rely on starting from untouched globals: each picture gets a Scene of its
// own, so a fill sets only what differs from the defaults.
const Picture pictures[] = {
    {"record", 240, 62, kButtonPage, [](Calls&, ProcessingData&) {}},
    {"record-menu", 240, 248, kMenuPage, [](Calls& g, ProcessingData&) { request_menu(g); }},
    {"live-starting", 240, 200, kPanelPage, [](Calls& g, ProcessingData&) { calls_test::recording(g, 1); }},
    {"live-recording", 240, 200, kPanelPage, [](Calls& g, ProcessingData&) { calls_test::recording(g, 2); }},
    {"live-saving", 240, 200, kPanelPage, [](Calls& g, ProcessingData&) { calls_test::recording(g, 3); }},
    {"live-warning", 240, 240, kPanelPage,
     [](Calls& g, ProcessingData&) {
       // The warning needs more room, hence 240 px of height where the other recording pictures
       // without a menu have 200.
       calls_test::recording(g, 2, "Nothing is coming from the computer's sound. Check the output device.");
     }},
    {"live-menu", 240, 380, kPanelMenuPage,
     [](Calls& g, ProcessingData&) {
       calls_test::recording(g, 2);
       request_menu(g);
     }},
    {"notice", 900, 600, kNoticePage, [](Calls& g, ProcessingData&) { PUT(&g, notice_visible, true); }},
    {"pane-waiting", 800, 520, kPanePage,
     [](Calls&, ProcessingData& p) {
       PUT(&p, facts, QString("2nd in line"));
       // With 0 as the current step nothing is done yet: the first step carries the pause icon and
       // the five after it are pending.
       p.steps->set(calls_test::six_steps(0, -1, "pause.circle.fill"));
       PUT(&p, message, QString("The audio is ready to listen to. Runs go one at a time; this one starts when the one "
                                "before it is done."));
       p.buttons->set(rows({button("Process Now", true), button("Don't Process"), button("Delete…")}));
     }},
    {"pane-running", 800, 520, kPanePage,
     [](Calls&, ProcessingData& p) {
       PUT(&p, facts, QString("started 10:42 · about 3 min left"));
       // Step 2 counts from zero, so "Converting audio" and "Transcribing" are done, "Finding
       // speakers" shows 0.45 with "45%", and three steps are pending.
       p.steps->set(calls_test::six_steps(2, 0.45f, "", "45%"));
       p.buttons->set(rows({button("Stop")}));
       PUT(&p, has_log, true);
     }},
    {"pane-failed", 800, 560, kPanePage,
     [](Calls&, ProcessingData& p) {
       PUT(&p, facts, QString("failed at Transcribing"));
       PUT(&p, error, QString("The transcriber stopped: the audio file could not be decoded (invalid data found "
                              "when processing input)."));
       // Index 1 is "Transcribing", which has to agree with the step named in the facts above.
       p.steps->set(calls_test::six_steps(1, -1, "exclamationmark.triangle.fill"));
       p.buttons->set(rows({button("Try Again", true), button("Delete…")}));
       PUT(&p, has_log, true);
     }},
    {"pane-silent", 800, 520, kPanePage,
     [](Calls&, ProcessingData& p) {
       PUT(&p, facts, QString("no speech found"));
       p.steps->set(calls_test::six_steps(2, -1, "exclamationmark.triangle.fill"));
       PUT(&p, message, QString("No one speaks in this recording, so there is nothing to write a note from."));
       p.buttons->set(rows({button("Delete…")}));
       PUT(&p, has_log, true);
     }},
};

}  // namespace

TEST(CallsSnapshot, EachScreenDrawsAtScaleTwo) {
  (void)scaled;
  ui_test::ensure_app();
  for (const auto& picture : pictures) {
    ui_test::Scene s;
    s.install_icons();
    QQuickItem* root = calls_test::load(s, QString::fromUtf8(picture.qml));
    ASSERT_TRUE(root) << picture.name;
    // The globals are filled from a callback, after the page has been loaded, so the values must
    // reach the finished page through its bindings. The callback holds references to this loop's
    // scene and picture and must not outlive the pass.
    auto shot = controls_test::snapshot(root, picture.width, picture.height, QString("calls-%1").arg(picture.name),
                                        [&] { picture.fill(calls_test::calls(s), calls_test::processing(s)); });
    // An ASSERT ends the whole test, so later pictures are not drawn; the EXPECTs below let the
    // loop go on.
    ASSERT_FALSE(shot.image.isNull()) << picture.name;
    EXPECT_EQ(shot.image.width(), 2 * picture.width) << picture.name;
    // Something is drawn over the page's background.
    const QImage& img = shot.image;
    // The bottom right pixel stands for the background. A page that draws into that corner would
    // upset the count below.
    QRgb corner = img.pixel(img.width() - 1, img.height() - 1);
    int drawn = 0;
    // Every second pixel each way is enough: the 240 by 62 picture is 480 by 124 in device pixels,
    // which gives 14880 samples, of which more than 200 must differ from the corner.
    for (int y = 0; y < img.height(); y += 2)
      for (int x = 0; x < img.width(); x += 2) drawn += img.pixel(x, y) != corner;
    EXPECT_GT(drawn, 200) << picture.name;
    for (const auto& w : shot.warnings) ADD_FAILURE() << picture.name << ": " << w.toStdString();
  }
}
