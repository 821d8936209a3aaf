/*
 * Keeps the desktop's light or dark choice from two sources that meet in take(): one asynchronous
 * read at construction and the portal's change signal. take() stores a scheme only when it differs
 * and then emits changed(). While the stored scheme is Unknown, changes of the application's
 * palette emit changed() instead.
 */
#include "app/color_scheme.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

// The portal wraps its value in one variant (Read wraps it twice).
QVariant unwrapped(QVariant v) {
  // The signal's value takes one round and Read's two; the limit of four bounds the loop however
  // deeply a reply is nested.
  for (int i = 0; i < 4 && v.userType() == qMetaTypeId<QDBusVariant>(); ++i) v = v.value<QDBusVariant>().variant();
  return v;
}

}  // namespace

ColorScheme::ColorScheme(QDBusConnection bus, QObject* parent) : QObject(parent) {
  // Installed before the bus is checked, so palette changes are followed even without a session
  // bus.
  if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
  if (!bus.isConnected()) return;
  // Subscribed before the read is sent, so a change made in between is not missed.
  bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
              SLOT(setting_changed(QDBusMessage)));
  QDBusMessage read = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
  read << kGroup << kKey;
  // Waits at most 2000 ms; an error or an empty reply leaves the scheme as it was.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read, 2000), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    QDBusMessage reply = w->reply();
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) take(reply.arguments().first());
  });
}

bool ColorScheme::palette_dark() const { return QGuiApplication::palette().color(QPalette::Window).lightness() < 128; }

void ColorScheme::setting_changed(const QDBusMessage& message) {
  const QVariantList args = message.arguments();
  if (args.size() == 3 && args[0].toString() == kGroup && args[1].toString() == kKey) take(args[2]);
}

void ColorScheme::take(const QVariant& value) {
  QVariant v = unwrapped(value);
  bool ok = false;
  uint n = v.toUInt(&ok);
  // A value that is no number counts as Unknown, which hands the choice back to the palette.
  tray::Scheme s = ok ? tray::scheme_of(n) : tray::Scheme::Unknown;
  if (s == portal_) return;
  portal_ = s;
  emit changed();
}

bool ColorScheme::eventFilter(QObject* watched, QEvent* event) {
  if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange &&
      portal_ == tray::Scheme::Unknown)
    emit changed();
  // False lets the event go on to the application.
  return false;
}
