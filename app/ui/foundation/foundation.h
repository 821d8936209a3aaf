// What a window's QML engine needs before it loads the screens.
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
