/*
 * Puts the window and sidebar imports in front of a test's QML and fetches the App singleton from
 * the scene's engine, with the static plugins linked in.
 */
#include "tests/ui/sidebar/support/sidebar.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Kavro_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Kavro_WindowPlugin)
Q_IMPORT_QML_PLUGIN(Kavro_SidebarPlugin)

namespace sidebar_test {

QQuickItem* load(ui_test::Scene& s, const QString& qml) {
  return controls_test::load(s, "import Kavro.Window\nimport Kavro.Sidebar\n" + qml);
}

App* app_of(ui_test::Scene& s) {
  return s.engine().singletonInstance<App*>(qmlTypeId("Kavro.Window", 1, 0, "App"));
}

}  // namespace sidebar_test
