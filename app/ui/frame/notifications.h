// Notifications on the desktop: the freedesktop notification service over
// the session bus, with clicks coming back through its ActionInvoked signal,
// and notify-send as the fallback when no service answers.
#pragma once

#include <functional>
#include <string>

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>

#include "app/model/notifications.h"

namespace notifications {

class Service : public QObject {
  Q_OBJECT
 public:
  explicit Service(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

  // True when the bus has a notification service.
  bool available() const;
  // Posts one notification tied to the identifier; false when the service
  // did not take it.
  bool post(const QString& title, const QString& body, const QString& identifier);

  // A click: the identifier of the notification, on the main thread.
  std::function<void(const QString&)> on_click;

 private slots:
  void action_invoked(uint id, const QString& action);
  void closed(uint id, uint reason);

 private:
  QDBusConnection bus_;
  bool markup_ = false;
  bool asked_ = false;
  QHash<uint, QString> posted_;
};

// The body as the service shows it: markup characters escaped when the
// service reads bodies as markup, unchanged otherwise.
QString body_text(const QString& body, bool service_reads_markup);

// notify-send with the title and body as two arguments (never a script);
// started detached (nothing left to reap). False when it cannot start.
bool notify_send(const std::string& title, const std::string& body,
                 const std::string& program = "/usr/bin/notify-send");

// Posts one notification: printed in snapshot mode ("notification: {} · {}"),
// through the service when one answers, else through notify-send.
void post(Service* service, const std::string& title, const std::string& body, const Target& target,
          bool snapshot);

// What a click does, given the Controller's operations; the open only
// happens for a recording that is loaded.
struct ClickActions {
  std::function<void()> bring_forward;
  std::function<bool(const std::string&)> is_loaded;
  std::function<void(const std::string&)> open;
  std::function<void()> check_for_updates;
};
void clicked(const QString& identifier, const ClickActions& actions);

}  // namespace notifications
