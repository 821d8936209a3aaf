// The menu-bar icon beside the main window: made from the TrayData global,
// its menu reporting through it (the calls presenter answers).
#pragma once

#include <memory>

#include <QImage>

#include "app/model/tray.h"

class TrayIcon;
struct Globals;
class TrayData;

// The menu-bar icon; made only outside snapshot mode.
struct Tray {
  std::shared_ptr<TrayIcon> icon;
};

namespace tray {

// The tray's state as the global holds it.
State state_of(const TrayData& d);

// The picture as an image at 2 pixels per point.
QImage image(bool recording, double level, double seconds);

// The icon when the desktop has a tray, its menu following TrayData and
// reporting through it; none otherwise (closing the window then quits).
// Start-up makes none in snapshot mode.
std::unique_ptr<TrayIcon> make(Globals& g);

}  // namespace tray
