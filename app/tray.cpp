#include "app/tray.h"

#include <QImage>

#include "app/model/tray_picture.h"
#include "app/ui/frame/tray.h"
#include "app/window.h"

namespace tray {

State state_of(const TrayData& d) {
  State s;
  s.status = d.status.toStdString();
  s.can_record = d.can_record;
  s.recording = d.recording;
  s.elapsed = d.elapsed.toStdString();
  s.warning = d.warning.toStdString();
  for (int i = 0; i < d.mics->count(); ++i) {
    auto e = d.mics->row<MenuEntry>(i);
    s.mics.push_back({e.key.toStdString(), e.icon.toStdString(), e.title.toStdString()});
  }
  return s;
}

QImage image(bool recording, double level, double seconds) {
  auto rgba = picture(recording, level, seconds);
  QImage out(kPictureWidth, kPictureHeight, QImage::Format_RGBA8888);
  for (int r = 0; r < kPictureHeight; ++r)
    std::copy_n(rgba.data() + r * kPictureWidth * 4, kPictureWidth * 4, out.scanLine(r));
  out.setDevicePixelRatio(2);
  return out;
}

std::unique_ptr<TrayIcon> make(Globals& g) {
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return nullptr;
  auto icon = std::make_unique<TrayIcon>(true);
  TrayData* d = g.find<TrayData>();
  TrayIcon* t = icon.get();
  // The first picture, until the call display draws its own.
  if (d->icon.isNull()) {
    d->icon = image(false, 0, 0);
    emit d->icon_changed();
  }
  auto follow = [d, t] { t->update(state_of(*d), d->icon.value<QImage>()); };
  for (auto changed : {&TrayData::can_record_changed, &TrayData::elapsed_changed, &TrayData::icon_changed,
                       &TrayData::recording_changed, &TrayData::status_changed, &TrayData::warning_changed})
    QObject::connect(d, changed, t, follow);
  QObject::connect(d->mics, &RowList::modelReset, t, follow);
  follow();
  // The menu's choices go out through the global's own callbacks.
  QObject::connect(t, &TrayIcon::record, d, &TrayData::record);
  QObject::connect(t, &TrayIcon::stop, d, &TrayData::stop);
  QObject::connect(t, &TrayIcon::open, d, &TrayData::open);
  QObject::connect(t, &TrayIcon::quit, d, &TrayData::quit);
  QObject::connect(t, &TrayIcon::mic_picked, d, &TrayData::mic_picked);
  return icon;
}

}  // namespace tray
