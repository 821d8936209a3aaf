// The desktop's colour scheme, for pictures drawn to match the panel: the
// freedesktop settings portal's org.freedesktop.appearance color-scheme,
// followed as it changes, and the application's palette where no portal
// answers.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

#include "app/model/tray_picture.h"

class ColorScheme : public QObject {
  Q_OBJECT
 public:
  // Asks the portal on the bus (not waiting for it) and follows its changes.
  explicit ColorScheme(QDBusConnection bus, QObject* parent = nullptr);

  tray::Scheme portal() const { return portal_; }
  bool palette_dark() const;
  tray::Tone tone() const { return tray::tone_for(portal_, palette_dark()); }

 signals:
  // The scheme or the palette changed.
  void changed();

 public slots:
  // The portal's SettingChanged (namespace, key, value).
  void setting_changed(const QDBusMessage& message);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void take(const QVariant& value);
  tray::Scheme portal_ = tray::Scheme::Unknown;
};
