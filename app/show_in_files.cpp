/*
 * Asks the file manager, over the bus it is given, to show an item selected, and turns to xdg-open
 * on the fallback folder when the bus is not connected or the call ends in an error, a timeout
 * included. Neither way blocks: the bus reply arrives through a watcher's signal and the child
 * process is polled by a timer, so both need a running Qt event loop to finish. The failure
 * callback is copied along through both stages and is called only when xdg-open cannot be started
 * or ends without success.
 */
#include "app/show_in_files.h"

#include <memory>

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>
#include <fmt/format.h>

#include "core/process.h"
#include "platform/desktop_open.h"

namespace show_in_files {

namespace {

// A file manager started by the bus for the call may take a while.
constexpr int kAnswerWithin = 5000;

// xdg-open, followed until it ends: what it runs may keep it going (a file
// manager started in the foreground), so it is polled, never waited on here.
void open_folder(const Ask& ask, const std::function<void(const std::string&)>& failed) {
  process::Command cmd(ask.xdg_open, {ask.fallback.string()});
  cmd.in = process::Stdio::Null;
  cmd.out = process::Stdio::Null;
  cmd.err = process::Stdio::Null;
  auto started = process::Child::spawn(cmd);
  std::string shown = ask.fallback.string();
  if (!started) {
    failed(fmt::format("Could not open {} in Files: no file manager answered, and xdg-open could not be started ({:#}).",
                       shown, started.error()));
    return;
  }
  // The timer's slot shares ownership of the child, which keeps it alive after this function
  // returns and until the timer is deleted.
  auto child = std::make_shared<process::Child>(std::move(*started));
  auto* poll = new QTimer();
  poll->setInterval(100);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, child, shown, failed] {
    auto status = child->try_wait();
    if (!status) return;
    poll->deleteLater();
    if (!status->success())
      failed(fmt::format("Could not open {} in Files: no file manager answered, and xdg-open failed ({}).", shown,
                         status->describe()));
  });
  poll->start();
}

}  // namespace

void show(QDBusConnection bus, const Ask& ask, std::function<void(const std::string&)> failed) {
  QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                     QStringLiteral("/org/freedesktop/FileManager1"),
                                                     QStringLiteral("org.freedesktop.FileManager1"),
                                                     QStringLiteral("ShowItems"));
  call << QStringList{QString::fromStdString(platform::file_uri(ask.item))} << QString();
  if (!bus.isConnected()) return open_folder(ask, failed);
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kAnswerWithin));
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, ask, failed] {
    // The watcher has no parent to delete it, and it is still emitting its signal here, so the
    // deletion is left to the event loop.
    watcher->deleteLater();
    if (watcher->isError()) open_folder(ask, failed);
  });
}

}  // namespace show_in_files
