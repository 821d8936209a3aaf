/*
 * Builds the main window from its markup and supplies the slots and type ids that Globals::find()
 * works with. create() makes the engine, the component, its object and then the native window, in
 * that order. A failure on the way returns an error, and what was made so far is freed. The
 * globals get their engine last.
 */
#include "app/window.h"

#include <QQmlComponent>
#include <fmt/format.h>

#include "app/ui/foundation/foundation.h"
#include "app/ui/screen_plugins.h"
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Kavro_WindowPlugin)
Q_IMPORT_QML_PLUGIN(Kavro_FoundationPlugin)
Q_IMPORT_QML_PLUGIN(Kavro_ControlsPlugin)

std::size_t Globals::next_slot() {
  // The types all draw from this one counter, so no two share a slot in kept_.
  static std::size_t next = 0;
  return next++;
}

int Globals::type_id(const char* name) {
  // Kavro.Window is tried first, so its type wins if both modules have the name.
  for (const char* uri : {"Kavro.Window", "Kavro.Foundation"})
    if (int id = qmlTypeId(uri, 1, 0, name); id >= 0) return id;
  return -1;
}

Result<std::unique_ptr<MainWindow>> MainWindow::create(const QString& root) {
  auto w = std::unique_ptr<MainWindow>(new MainWindow());
  // The fonts are registered while the engine is made and the markup loads.
  foundation::start_fonts();
  w->engine_ = std::make_unique<QQmlEngine>();
  foundation::prepare(*w->engine_, foundation::Fonts::Loading);
  QQmlComponent component(w->engine_.get(), QUrl(root));
  foundation::load_fonts();
  QObject* made = component.create();
  if (!made) {
    std::string why;
    for (const auto& e : component.errors()) {
      if (!why.empty()) why += "; ";
      why += e.toString().toStdString();
    }
    return Error(why.empty() ? "the window markup made nothing" : why).context("creating the main window");
  }
  auto* window = qobject_cast<QQuickWindow*>(made);
  if (!window) {
    // The component hands its object to the caller, and window_ does not own it yet.
    delete made;
    return Error("its root is not a window").context("creating the main window");
  }
  w->window_.reset(window);
  window->create();
  if (!window->handle()) return Error("the window system made no native window").context("creating the main window");
  w->g.engine = w->engine_.get();
  return w;
}

Result<> MainWindow::show() {
  window_->show();
  if (!window_->handle()) return Error("the window system could not show the main window");
  return {};
}

double MainWindow::scale() const { return window_->devicePixelRatio(); }
