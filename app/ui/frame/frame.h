// The main window's frame module: its root markup, and the link to the
// module's QML types for programs that load it.
#pragma once

namespace frame {

inline constexpr const char* kRoot = "qrc:/Kavro/Frame/Frame.qml";

// Makes the module's QML types known to every engine; call before loading kRoot.
void link();

}  // namespace frame
