// Loading the list-and-sidebar screens offscreen, with the window's globals.
#pragma once

#include <QQuickItem>
#include <QString>

#include "app/ui/window/app_global.h"
#include "tests/ui/controls/support/controls.h"

namespace sidebar_test {

// Builds `qml` with Kavro.Controls, Kavro.Window and Kavro.Sidebar imported.
QQuickItem* load(ui_test::Scene& s, const QString& qml);

// The scene's App global (after a load).
App* app_of(ui_test::Scene& s);

}  // namespace sidebar_test
