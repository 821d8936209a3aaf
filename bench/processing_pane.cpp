// Times the processing pane's first show: from making the pane in a shown
// window whose ProcessingData holds a failed run (six steps, an error, a
// message, three buttons and the log link) to the first frame drawn with it.
// "cold" is the first pane in a fresh window (its files compiled then);
// "again" makes the pane anew in the same window, as the note screen does
// each time it comes back to a recording being processed.
//
//   bench_processing_pane [--runs N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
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
#include "app/ui/window/processing_data.h"

Q_IMPORT_QML_PLUGIN(Kavro_FoundationPlugin)
Q_IMPORT_QML_PLUGIN(Kavro_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Kavro_WindowPlugin)
Q_IMPORT_QML_PLUGIN(Kavro_ProcessingPlugin)

namespace {

RunStep step(const char* title, const char* icon, int state) {
  return RunStep{.title = title, .detail = state == 1 ? "0:12" : "", .icon = icon, .state = state};
}

void fill(ProcessingData& p) {
  PUT(&p, facts, QString("failed at Transcribing"));
  PUT(&p, error, QString("The transcriber stopped: the audio file could not be decoded."));
  PUT(&p, message, QString("The audio is ready to listen to; try again once the file plays."));
  const char* titles[] = {"Converting audio", "Transcribing", "Finding speakers", "Naming speakers", "Writing the note",
                          "Filing"};
  QVariantList steps;
  for (int i = 0; i < 6; ++i)
    steps.push_back(QVariant::fromValue(step(titles[i], i == 0 ? "checkmark.circle.fill"
                                                        : i == 1 ? "exclamationmark.triangle.fill"
                                                                 : "circle",
                                             i == 0 ? 1 : i == 1 ? 2 : 0)));
  p.steps->set(steps);
  QVariantList buttons;
  for (auto [label, primary] : {std::pair{"Try Again", true}, {"Don't Process", false}, {"Delete…", false}}) {
    buttons.push_back(QVariant::fromValue(RunButton{.label = QString::fromUtf8(label), .primary = primary}));
  }
  p.buttons->set(buttons);
  PUT(&p, has_log, true);
}

// Makes a pane under `host` and waits for the frame that shows it; milliseconds.
double show_pane(QQmlEngine& engine, QQuickWindow& win, QQuickItem* host) {
  QElapsedTimer clock;
  clock.start();
  QQmlComponent c(&engine, QUrl("qrc:/Kavro/Processing/ProcessingPane.qml"));
  auto* pane = qobject_cast<QQuickItem*>(c.create());
  if (!pane) {
    std::fprintf(stderr, "%s\n", qPrintable(c.errorString()));
    std::exit(1);
  }
  pane->setParentItem(host);
  pane->setSize(QSizeF(800, 600));
  bool drawn = false;
  auto done = QObject::connect(&win, &QQuickWindow::frameSwapped, [&] { drawn = true; });
  win.update();
  while (!drawn) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  QObject::disconnect(done);
  double ms = clock.nsecsElapsed() / 1e6;
  delete pane;
  return ms;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 15;
  for (int i = 1; i + 1 < argc; ++i)
    if (!std::strcmp(argv[i], "--runs")) runs = std::max(1, std::atoi(argv[i + 1]));
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  auto icons = std::make_shared<icons::Icons>();
  std::vector<double> cold, again;
  for (int r = 0; r < runs; ++r) {
    QQmlEngine engine;
    foundation::prepare(engine);
    icons::install(*engine.singletonInstance<Icons*>(qmlTypeId("Kavro.Foundation", 1, 0, "Icons")), icons);
    // The window's globals are made when first imported.
    QQmlComponent reg(&engine);
    reg.setData("import QtQml\nimport Kavro.Window\nQtObject {}", QUrl("qrc:/bench.qml"));
    delete reg.create();
    fill(*engine.singletonInstance<ProcessingData*>(qmlTypeId("Kavro.Window", 1, 0, "ProcessingData")));
    QQuickWindow win;
    win.resize(800, 600);
    win.show();
    auto* host = new QQuickItem(win.contentItem());
    cold.push_back(show_pane(engine, win, host));
    again.push_back(show_pane(engine, win, host));
    delete host;
  }
  std::printf("processing pane first show, %d runs (goal < 300 ms)\n", runs);
  std::printf("  cold  median %.1f ms, worst %.1f ms\n", median(cold), *std::max_element(cold.begin(), cold.end()));
  std::printf("  again median %.1f ms, worst %.1f ms\n", median(again), *std::max_element(again.begin(), again.end()));
  return 0;
}
