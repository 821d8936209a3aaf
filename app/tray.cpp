/*
 * Keeps a tray icon in step with TrayData in both directions. A Painter renders the picture and
 * stores it in the data object; its change signals then make the handler in attach copy a full
 * State and hand it, with the picture, to the TrayIcon. The menu's choices run the other way,
 * connected straight to TrayData's members. The model supplies pictures as raw RGBA bytes, which
 * are turned into Qt images here.
 */
#include "app/tray.h"

#include <QDBusConnection>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "app/color_scheme.h"
#include "app/model/tray_picture.h"
#include "app/ui/frame/tray.h"
#include "app/window.h"

namespace tray {

Painter::Painter(TrayData* data, std::shared_ptr<ColorScheme> scheme) : data_(data), scheme_(std::move(scheme)) {}

Tone Painter::tone() const { return scheme_ ? scheme_->tone() : kTemplate; }

// The inputs are kept so that redraw can repeat them in another tone. The field is written
// directly, so icon_changed has to be emitted by hand; that signal carries the picture on to the
// tray.
void Painter::draw(bool recording, double level, double seconds) {
  recording_ = recording;
  level_ = level;
  seconds_ = seconds;
  data_->icon = QVariant::fromValue(icon(recording, level, seconds, tone()));
  emit data_->icon_changed();
}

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

namespace {

QImage as_image(const std::vector<std::uint8_t>& rgba, int width, int height) {
  QImage out(width, height, QImage::Format_RGBA8888);
  // At 4 bytes a pixel, row 2 of a 22-wide picture starts at byte 2 × 22 × 4 = 176. The vector
  // must hold height × width × 4 bytes, as nothing here checks its size.
  for (int r = 0; r < height; ++r) std::copy_n(rgba.data() + r * width * 4, width * 4, out.scanLine(r));
  return out;
}

}  // namespace

QImage image(bool recording, double level, double seconds, const Tone& tone) {
  QImage out = as_image(picture(recording, level, seconds, tone), kPictureWidth, kPictureHeight);
  out.setDevicePixelRatio(2);
  return out;
}

QIcon icon(bool recording, double level, double seconds, const Tone& tone) {
  QIcon out;
  for (int side : kTraySides)
    out.addPixmap(QPixmap::fromImage(as_image(square_picture(side, recording, level, seconds, tone), side, side)));
  return out;
}

Tray attach(TrayData* d, std::shared_ptr<TrayIcon> icon, std::shared_ptr<ColorScheme> scheme) {
  TrayIcon* t = icon.get();
  auto painter = std::make_shared<Painter>(d, scheme);
  // The first picture, until the call display draws its own.
  painter->draw(false, 0, 0);
  // Held weakly because the painter owns a share of the scheme: a strong capture in the scheme's
  // own connection would keep both alive in a cycle. The returned Tray holds the painter's lasting
  // reference.
  QObject::connect(scheme.get(), &ColorScheme::changed, t, [p = std::weak_ptr<Painter>(painter)] {
    if (auto painter = p.lock()) painter->redraw();
  });
  auto follow = [d, t] { t->update(state_of(*d), d->icon.value<QIcon>()); };
  for (auto changed : {&TrayData::can_record_changed, &TrayData::elapsed_changed, &TrayData::icon_changed,
                       &TrayData::recording_changed, &TrayData::status_changed, &TrayData::warning_changed})
    QObject::connect(d, changed, t, follow);
  QObject::connect(d->mics, &RowList::modelReset, t, follow);
  // The first picture was drawn before these connections existed, so this call is what delivers it
  // and the initial state.
  follow();
  // The menu's choices go out through the global's own callbacks.
  QObject::connect(t, &TrayIcon::record, d, &TrayData::record);
  QObject::connect(t, &TrayIcon::stop, d, &TrayData::stop);
  QObject::connect(t, &TrayIcon::open, d, &TrayData::open);
  QObject::connect(t, &TrayIcon::quit, d, &TrayData::quit);
  QObject::connect(t, &TrayIcon::mic_picked, d, &TrayData::mic_picked);
  return Tray{std::move(icon), std::move(painter)};
}

std::optional<Tray> make(Globals& g) {
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return std::nullopt;
  return attach(g.find<TrayData>(), std::make_shared<TrayIcon>(true), std::make_shared<ColorScheme>(QDBusConnection::sessionBus()));
}

}  // namespace tray
