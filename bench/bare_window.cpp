// A bare Qt Quick window of the main window's size, for the start-up
// benchmark to measure kavro-app against: it draws one frame, then quits.
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (QGuiApplication::platformName() == "offscreen" || QGuiApplication::platformName() == "minimal")
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  QQuickWindow window;
  window.resize(1440, 900);
  window.setColor(Qt::white);
  QObject::connect(&window, &QQuickWindow::frameSwapped, &app, [] { QTimer::singleShot(100, &QGuiApplication::quit); });
  window.show();
  return app.exec();
}
