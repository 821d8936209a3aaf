// What a window's QML engine needs before it loads the screens.
//
// A program links kavro_ui_foundation and kavro_ui_foundationplugin, has
// Q_IMPORT_QML_PLUGIN(Kavro_FoundationPlugin) once, calls prepare() on each
// engine, and installs the icon handlers with icons::install() (icons.h).
// Files load as qrc:/Kavro/Foundation/<File>.qml; no widget reads a
// window's screen globals.
#pragma once

class QQmlEngine;

namespace foundation {

// Registers the interface fonts with the application once per process
// ("Inter", "Inter Tabular", "Familjen Grotesk"; "system-ui" draws in Inter).
// Needs a QGuiApplication.
void load_fonts();

// Loads the fonts and lets the engine find the compiled-in modules (qrc:/).
void prepare(QQmlEngine& engine);

}  // namespace foundation
