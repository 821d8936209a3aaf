// The menu-bar icon beside the main window: made from the TrayData global,
// its menu reporting through it (the calls presenter answers).
#pragma once

#include <memory>
#include <optional>

#include <QIcon>
#include <QImage>

#include "app/model/tray.h"
#include "app/model/tray_picture.h"

class ColorScheme;
class TrayIcon;
struct Globals;
class TrayData;

namespace tray {

// Draws TrayData.icon in the tone the panel wants, and again with the same
// inputs when the desktop's scheme changes.
class Painter {
 public:
  Painter(TrayData* data, std::shared_ptr<ColorScheme> scheme);
  void draw(bool recording, double level, double seconds);
  void redraw() { draw(recording_, level_, seconds_); }
  Tone tone() const;

 private:
  TrayData* data_;
  std::shared_ptr<ColorScheme> scheme_;
  bool recording_ = false;
  double level_ = 0, seconds_ = 0;
};

}  // namespace tray

// The menu-bar icon; made only outside snapshot mode.
struct Tray {
  std::shared_ptr<TrayIcon> icon;
  std::shared_ptr<tray::Painter> painter;
};

namespace tray {

// The tray's state as the global holds it.
State state_of(const TrayData& d);

// The picture as an image at 2 pixels per point.
QImage image(bool recording, double level, double seconds, const Tone& tone = kTemplate);

// The picture as the tray is handed it: square images at ratio 1, one per
// size a panel asks for (a StatusNotifierItem host reads them as they are).
QIcon icon(bool recording, double level, double seconds, const Tone& tone = kTemplate);

// The icon's menu and picture following TrayData, its choices reporting
// through it, the picture drawn in the scheme's tone.
Tray attach(TrayData* d, std::shared_ptr<TrayIcon> icon, std::shared_ptr<ColorScheme> scheme);

// The icon when the desktop has a tray, its menu following TrayData and
// reporting through it, its picture drawn to read on the panel; none
// otherwise (closing the window then quits). Start-up makes none in
// snapshot mode.
std::optional<Tray> make(Globals& g);

}  // namespace tray
