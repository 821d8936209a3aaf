// Times the note header offscreen at scale 2: building it (with the window's
// two pop-overs) for a conversation with five speakers up to its first drawn
// frame, a refresh that writes the same rows again, one that renames a
// speaker, and opening and closing the fact menu by request.
//
//   bench_note_header [--rounds N]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include "app/ui/foundation/foundation.h"
#include "app/ui/foundation/icons.h"
#include "app/ui/foundation/rows.h"
#include "app/ui/foundation/theme.h"
#include "app/ui/window/note.h"
#include "app/ui/window/rows.h"

// Each round makes a fresh QML engine and window, then puts one header through the timed stages in
// a fixed order, each stage starting from the state the one before it left. The stages share one
// timer: it is restarted before a stage's work and read by frame_ms once a frame has been swapped,
// so a sample covers both the work and the wait for drawing. Test data reaches the QML through the
// engine's Note singleton. Samples gather in one vector per stage across the rounds and are
// summarised at the end.
Q_IMPORT_QML_PLUGIN(Kavro_FoundationPlugin)
Q_IMPORT_QML_PLUGIN(Kavro_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Kavro_WindowPlugin)
Q_IMPORT_QML_PLUGIN(Kavro_NotePlugin)
Q_IMPORT_QML_PLUGIN(Kavro_CorrectionPlugin)

namespace {

const char* kHeader = R"qml(
import QtQuick
import Kavro.Note
Item {
  width: 1000; height: 600
  CorrectionPopover { id: correction }
  CalendarPopover { id: calendar }
  NoteHeader { width: parent.width; correction_popover: correction; calendar_popover: calendar }
})qml";

QVariant entry(const char* key, const char* title) {
  return QVariant::fromValue(MenuEntry{.key = key, .title = title});
}

// The keys "kind" and "folder" are the ones main later writes to open_menu, so both facts need
// their menu entries. The check mark is simply part of the title text, as entry sets only a key
// and a title.
QVariantList facts() {
  return {QVariant::fromValue(Fact{.icon = "clock", .text = "Thu 1 Jan \u00b7 10:00", .enabled = true}),
          QVariant::fromValue(Fact{.key = "kind",
                                   .icon = "bubble.left.and.bubble.right",
                                   .text = "Conversations",
                                   .enabled = true,
                                   .clickable = true,
                                   .menu = {entry("conversation", "\u2713 Conversations"), entry("memo", "Memos")}}),
          QVariant::fromValue(Fact{.key = "folder",
                                   .icon = "folder",
                                   .text = "No folder",
                                   .enabled = true,
                                   .clickable = true,
                                   .menu = {entry("folder=Work", "Work")}}),
          QVariant::fromValue(Fact{.key = "calendar",
                                   .icon = "calendar",
                                   .text = "Quarterly planning",
                                   .enabled = true,
                                   .clickable = true})};
}

QVariantList people(const char* last) {
  return {QVariant::fromValue(Person{.name = "Nadia (you)", .state = 0}),
          QVariant::fromValue(Person{.name = "Marc", .state = 1}),
          QVariant::fromValue(Person{.name = "Zo\u00e9 \u00b7 confirm", .state = 2}),
          QVariant::fromValue(Person{.name = "S4 \u00b7 name", .state = 2}),
          QVariant::fromValue(Person{.name = last, .state = 1})};
}

// Writes constant values, so a second call on the same Note repeats the first exactly; the refresh
// stage relies on that.
void fill(Note* n) {
  PUT(n, state, 1);
  PUT(n, title, QStringLiteral("Quarterly planning with the"));
  PUT(n, subtitle, QStringLiteral("team"));
  PUT(n, title_width, 380.0);
  PUT(n, subtitle_width, 70.0);
  n->facts->update(facts(), "key");
  n->people->update(people("Lea"), "name");
}

// Milliseconds until the window has drawn one more frame.
double frame_ms(QQuickWindow& w, QElapsedTimer& t) {
  bool drawn = false;
  // The lambda holds a reference to the local flag, so the connection has to be cut before this
  // function returns.
  auto c = QObject::connect(&w, &QQuickWindow::frameSwapped, [&] { drawn = true; });
  // Asks for a frame explicitly; if the scene had nothing to redraw, the loop below could
  // otherwise wait forever.
  w.update();
  while (!drawn) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  QObject::disconnect(c);
  // The timer is read but not restarted, so the result also counts whatever the caller did since
  // its own restart.
  return double(t.nsecsElapsed()) / 1e6;
}

void report(const char* what, std::vector<double> v, const char* goal) {
  // Sorts its own copy, leaving the caller's samples in order. The list must not be empty; with 30
  // samples the median is element 15, the upper of the two middle ones.
  std::sort(v.begin(), v.end());
  std::printf("%-34s median %7.3f ms  worst %7.3f ms  (%s)\n", what, v[v.size() / 2], v.back(), goal);
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 30;
  for (int i = 1; i + 1 < argc; ++i)
    if (!std::strcmp(argv[i], "--rounds")) rounds = std::max(1, std::atoi(argv[i + 1]));
  // Must come before the application object, which picks its platform plugin when constructed. It
  // replaces a value already set in the environment.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  foundation::load_fonts();

  std::vector<double> build, same, renamed, menu;
  for (int r = 0; r < rounds; ++r) {
    QQmlEngine engine;
    foundation::prepare(engine);
    auto* icons_global = engine.singletonInstance<Icons*>(qmlTypeId("Kavro.Foundation", 1, 0, "Icons"));
    icons::install(*icons_global, std::make_shared<icons::Icons>());
    engine.singletonInstance<Theme*>(qmlTypeId("Kavro.Foundation", 1, 0, "Theme"))->scale = 2;
    QQuickWindow window;
    window.resize(1000, 600);
    window.show();
    QElapsedTimer t;
    t.start();
    // Draws the empty window once, so that its own first frame is not charged to the build sample.
    frame_ms(window, t);

    t.restart();
    QQmlComponent c(&engine);
    c.setData(kHeader, QUrl("qrc:/bench.qml"));
    auto* root = qobject_cast<QQuickItem*>(c.create());
    if (!root) {
      for (const auto& e : c.errors()) std::fprintf(stderr, "%s\n", qPrintable(e.toString()));
      return 1;
    }
    auto* note = engine.singletonInstance<Note*>(qmlTypeId("Kavro.Window", 1, 0, "Note"));
    fill(note);
    // An item is drawn only once it belongs to a window's item tree, so the filled header first
    // appears in the frame timed next.
    root->setParentItem(window.contentItem());
    build.push_back(frame_ms(window, t));

    t.restart();
    fill(note);
    same.push_back(frame_ms(window, t));

    t.restart();
    note->people->update(people(r % 2 ? "Lea" : "Leonore"), "name");
    renamed.push_back(frame_ms(window, t));

    t.restart();
    PUT(note, open_menu, QStringLiteral("folder"));
    frame_ms(window, t);
    PUT(note, open_menu, QStringLiteral("kind"));
    // The timer has run since before the first request, so two requests and two frames are halved
    // into a mean: 12 ms in total is stored as 6.
    menu.push_back(frame_ms(window, t) / 2);
    // Setting the parent item gave the window no ownership, so the root is deleted by hand, while
    // the window and engine still exist.
    delete root;
  }
  report("header built, first frame", build, "part of the pane's 300 ms");
  report("refresh with the same rows", same, "next frame");
  report("refresh renaming a speaker", renamed, "next frame");
  report("fact menu by request", menu, "next frame");
  return 0;
}
