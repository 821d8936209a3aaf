/*
 * Sends a notification over D-Bus and turns a click on it back into an action. The free post()
 * tries the Service first and falls back to notify_send(), which reports no clicks. Service keeps
 * the identifier under the id the bus returned; action_invoked() looks it up and hands it to
 * on_click. clicked() decodes an identifier with route() and runs the matching operation.
 */
#include "app/ui/frame/notifications.h"

#include <cstdio>
#include <cstdlib>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QVariantMap>

#include <fmt/format.h>

#include "core/process.h"

namespace notifications {

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
}  // namespace

Service::Service(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {
  bus_.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
               SLOT(action_invoked(uint, QString)));
  bus_.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this, SLOT(closed(uint, uint)));
}

bool Service::available() const {
  if (!bus_.isConnected() || !bus_.interface()) return false;
  QDBusReply<bool> reply = bus_.interface()->isServiceRegistered(kService);
  return reply.isValid() && reply.value();
}

bool Service::post(const QString& title, const QString& body, const QString& identifier) {
  // Asked once per Service. A failed answer leaves asked_ false, so the next post asks again, and
  // each call here can block for up to 2 seconds.
  if (!asked_) {
    QDBusMessage caps = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities"));
    QDBusReply<QStringList> reply = bus_.call(caps, QDBus::Block, 2000);
    if (!reply.isValid()) return false;
    markup_ = reply.value().contains(QStringLiteral("body-markup"));
    asked_ = true;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
  // The 0 replaces no earlier notification and the -1 leaves the expiry time to the service. The
  // "default" action is what makes a click on the notification itself come back as ActionInvoked.
  call << QStringLiteral("kavro") << uint(0) << QString() << title << body_text(body, markup_)
       << QStringList{QStringLiteral("default"), QStringLiteral("Open")} << QVariantMap() << int(-1);
  QDBusReply<uint> reply = bus_.call(call, QDBus::Block, 2000);
  if (!reply.isValid()) return false;
  // The id is known only from the reply; without this entry a click could not be matched to its
  // identifier.
  posted_.insert(reply.value(), identifier);
  return true;
}

void Service::action_invoked(uint id, const QString& /*action*/) {
  auto it = posted_.find(id);
  if (it == posted_.end()) return;  // another program's notification
  // Copied before the callback runs, so it does not depend on the entry staying in posted_. The
  // entry itself stays until closed() removes it.
  QString identifier = it.value();
  if (on_click) on_click(identifier);
}

void Service::closed(uint id, uint /*reason*/) { posted_.remove(id); }

QString body_text(const QString& body, bool service_reads_markup) {
  return service_reads_markup ? body.toHtmlEscaped() : body;
}

bool notify_send(const std::string& title, const std::string& body, const std::string& program) {
  // The "--" ends the options, so a title that starts with a dash is still read as text.
  process::Command cmd(program, {"--app-name=kavro", "--", title, body});
  cmd.detached = true;
  return process::Child::spawn(cmd).has_value();
}

void post(Service* service, const std::string& title, const std::string& body, const Target& target,
          bool snapshot) {
  if (snapshot) {
    std::fputs(fmt::format("notification: {} · {}\n", title, body).c_str(), stdout);
    std::fflush(stdout);
    return;
  }
  if (service && service->available() &&
      service->post(QString::fromStdString(title), QString::fromStdString(body),
                    QString::fromStdString(identifier(target))))
    return;
  notify_send(title, body);
}

void clicked(const QString& identifier, const ClickActions& a) {
  Route r = route(identifier.toStdString());
  // Runs for every click, even one whose route leads to Click::Nothing.
  if (a.bring_forward) a.bring_forward();
  switch (r.click) {
    case Click::Open:
      if (a.is_loaded && a.is_loaded(r.id) && a.open) a.open(r.id);
      break;
    case Click::Update:
      if (a.check_for_updates) a.check_for_updates();
      break;
    case Click::Nothing: break;
  }
}

}  // namespace notifications
