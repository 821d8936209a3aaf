// A private session bus and a notification service on it that remembers
// what it was asked to show, for tests of what the program posts.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

#include "core/process.h"
#include "tests/support/temp_dir.h"

namespace testing_bus {

// The application object a test of the bus needs, made once.
inline void core_application() {
  static int argc = 1;
  static char name[] = "bus_test";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// A connection to the daemon at the address: one whose socket exists may not
// take connections yet.
inline QDBusConnection connect_when_ready(const QString& address, const QString& name) {
  QDBusConnection bus = QDBusConnection::connectToBus(address, name);
  for (int i = 0; i < 250 && !bus.isConnected(); ++i) {
    QDBusConnection::disconnectFromBus(name);
    QThread::msleep(20);
    bus = QDBusConnection::connectToBus(address, name);
  }
  return bus;
}

// A notification service that remembers what it was asked to show.
class FakeNotifications : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
 public:
  QStringList capabilities;
  struct Shown {
    QString summary, body;
    QStringList actions;
  };
  std::vector<Shown> shown;
  uint next = 41;

 public slots:
  QStringList GetCapabilities() { return capabilities; }
  uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body,
              const QStringList& actions, const QVariantMap&, int) {
    shown.push_back({summary, body, actions});
    return ++next;
  }
};

// The service on a thread of its own, as a separate program would answer.
class Server : public QThread {
 public:
  Server(QString address, QStringList caps) : address_(std::move(address)), caps_(std::move(caps)) {
    start();
    std::unique_lock lock(m_);
    cv_.wait(lock, [&] { return ready_; });
  }
  ~Server() override {
    quit();
    wait();
    QDBusConnection::disconnectFromBus("server");
  }
  std::vector<FakeNotifications::Shown> shown() {
    std::lock_guard lock(m_);
    return fake_ ? fake_->shown : std::vector<FakeNotifications::Shown>{};
  }
  void action(uint id, const QString& key) {
    QDBusMessage signal = QDBusMessage::createSignal("/org/freedesktop/Notifications",
                                                     "org.freedesktop.Notifications", "ActionInvoked");
    signal << id << key;
    QDBusConnection("server").send(signal);
  }

 protected:
  void run() override {
    QDBusConnection bus = connect_when_ready(address_, "server");
    FakeNotifications fake;
    fake.capabilities = caps_;
    bus.registerObject("/org/freedesktop/Notifications", &fake, QDBusConnection::ExportAllSlots);
    bus.registerService("org.freedesktop.Notifications");
    {
      std::lock_guard lock(m_);
      fake_ = &fake;
      ready_ = true;
    }
    cv_.notify_all();
    exec();
    std::lock_guard lock(m_);
    fake_ = nullptr;
  }

 private:
  QString address_;
  QStringList caps_;
  std::mutex m_;
  std::condition_variable cv_;
  bool ready_ = false;
  FakeNotifications* fake_ = nullptr;
};

// A private bus daemon for one test.
class Bus {
 public:
  Bus() {
    std::string socket = (dir_ / "bus").string();
    address_ = "unix:path=" + socket;
    process::Command cmd("/usr/bin/dbus-daemon", {"--session", "--nofork", "--nopidfile", "--address=" + address_});
    cmd.out = process::Stdio::Null;
    cmd.err = process::Stdio::Null;
    auto c = process::Child::spawn(cmd);
    if (!c) throw std::runtime_error("dbus-daemon does not start");
    child_.emplace(std::move(*c));
    for (int i = 0; i < 200 && !std::filesystem::exists(socket); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ~Bus() {
    for (const QString& n : names_) QDBusConnection::disconnectFromBus(n);
  }
  QString address() const { return QString::fromStdString(address_); }
  QDBusConnection connect(const QString& name) {
    names_.push_back(name);
    return connect_when_ready(QString::fromStdString(address_), name);
  }

 private:
  TempDir dir_;
  std::string address_;
  std::optional<process::Child> child_;
  QStringList names_;
};

}  // namespace testing_bus
