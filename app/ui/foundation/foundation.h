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
// ("Inter", "Inter Tabular", "Familjen Grotesk"; "system-ui" draws in Inter),
// on a helper thread: start_fonts() starts it (the font database's set-up
// then runs beside the caller's work), load_fonts() waits until it is done.
// Needs a QGuiApplication.
void start_fonts();
void load_fonts();

// Loaded: the fonts are registered when prepare() returns. Loading: they may
// still be on their way; call load_fonts() before the first text is made.
enum class Fonts { Loaded, Loading };

// Starts the fonts and lets the engine find the compiled-in modules (qrc:/).
void prepare(QQmlEngine& engine, Fonts fonts = Fonts::Loaded);

}  // namespace foundation
