#include "app/window.h"

#include <QQmlComponent>
#include <fmt/format.h>

#include "app/ui/foundation/foundation.h"
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Kavro_WindowPlugin)
Q_IMPORT_QML_PLUGIN(Kavro_FoundationPlugin)
Q_IMPORT_QML_PLUGIN(Kavro_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Kavro_SidebarPlugin)
Q_IMPORT_QML_PLUGIN(Kavro_NotePlugin)
Q_IMPORT_QML_PLUGIN(Kavro_CallsPlugin)
Q_IMPORT_QML_PLUGIN(Kavro_ProcessingPlugin)
Q_IMPORT_QML_PLUGIN(Kavro_CorrectionPlugin)
Q_IMPORT_QML_PLUGIN(Kavro_SpeakersPlugin)
Q_IMPORT_QML_PLUGIN(Kavro_ActionsPlugin)

namespace {

template <class T>
T* instance(QQmlEngine& engine, const char* uri, const char* name) {
  int id = qmlTypeId(uri, 1, 0, name);
  if (id < 0) return nullptr;
  return engine.singletonInstance<T*>(id);
}

}  // namespace

Globals Globals::of(QQmlEngine& engine) {
  const char* uri = "Kavro.Window";
  Globals g;
  g.add = instance<AddData>(engine, uri, "AddData");
  g.alert = instance<AlertData>(engine, uri, "AlertData");
  g.app = instance<App>(engine, uri, "App");
  g.menu = instance<AppMenu>(engine, uri, "AppMenu");
  g.calls = instance<Calls>(engine, uri, "Calls");
  g.claude = instance<ClaudeData>(engine, uri, "ClaudeData");
  g.correction = instance<CorrectionData>(engine, uri, "CorrectionData");
  g.dictionary = instance<DictionaryData>(engine, uri, "DictionaryData");
  g.drags = instance<Drags>(engine, uri, "Drags");
  g.folder = instance<FolderData>(engine, uri, "FolderData");
  g.models = instance<ModelsData>(engine, uri, "ModelsData");
  g.my_actions = instance<MyActions>(engine, uri, "MyActions");
  g.note = instance<Note>(engine, uri, "Note");
  g.processing = instance<ProcessingData>(engine, uri, "ProcessingData");
  g.reprocess = instance<ReprocessData>(engine, uri, "ReprocessData");
  g.row_menu = instance<RowMenu>(engine, uri, "RowMenu");
  g.settings = instance<SettingsData>(engine, uri, "SettingsData");
  g.sheets = instance<Sheets>(engine, uri, "Sheets");
  g.speakers = instance<SpeakersData>(engine, uri, "SpeakersData");
  g.toast = instance<Toast>(engine, uri, "Toast");
  g.tray = instance<TrayData>(engine, uri, "TrayData");
  g.update = instance<UpdateData>(engine, uri, "UpdateData");
  g.icons = instance<Icons>(engine, "Kavro.Foundation", "Icons");
  g.theme = instance<Theme>(engine, "Kavro.Foundation", "Theme");
  g.engine = &engine;
  return g;
}

std::string Globals::missing() const {
  const std::pair<const void*, const char*> members[] = {
      {add, "AddData"},
      {alert, "AlertData"},
      {app, "App"},
      {menu, "AppMenu"},
      {calls, "Calls"},
      {claude, "ClaudeData"},
      {correction, "CorrectionData"},
      {dictionary, "DictionaryData"},
      {drags, "Drags"},
      {folder, "FolderData"},
      {models, "ModelsData"},
      {my_actions, "MyActions"},
      {note, "Note"},
      {processing, "ProcessingData"},
      {reprocess, "ReprocessData"},
      {row_menu, "RowMenu"},
      {settings, "SettingsData"},
      {sheets, "Sheets"},
      {speakers, "SpeakersData"},
      {toast, "Toast"},
      {tray, "TrayData"},
      {update, "UpdateData"},
      {icons, "Icons"},
      {theme, "Theme"},
  };
  std::string out;
  for (auto [pointer, name] : members)
    if (!pointer) out += (out.empty() ? "" : ", ") + std::string(name);
  return out;
}

Result<std::unique_ptr<MainWindow>> MainWindow::create(const QString& root, Globals (*globals)(QQmlEngine&)) {
  auto w = std::unique_ptr<MainWindow>(new MainWindow());
  w->engine_ = std::make_unique<QQmlEngine>();
  foundation::prepare(*w->engine_);
  QQmlComponent component(w->engine_.get(), QUrl(root));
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
    delete made;
    return Error("its root is not a window").context("creating the main window");
  }
  w->window_.reset(window);
  window->create();
  if (!window->handle()) return Error("the window system made no native window").context("creating the main window");
  w->g = globals(*w->engine_);
  if (std::string missing = w->g.missing(); !missing.empty())
    return Error(fmt::format("no interface global {} in the window's engine", missing))
        .context("creating the main window");
  return w;
}

Result<> MainWindow::show() {
  window_->show();
  if (!window_->handle()) return Error("the window system could not show the main window");
  return {};
}

double MainWindow::scale() const { return window_->devicePixelRatio(); }
