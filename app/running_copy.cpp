#include "app/running_copy.h"

#include <cstdio>
#include <memory>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <fmt/format.h>

#include "app/controller.h"

Q_LOGGING_CATEGORY(copy_log, "kavro.copy", QtWarningMsg)

namespace fs = std::filesystem;

namespace running_copy {

namespace {

fs::path comparable(const fs::path& p) {
  std::error_code ec;
  fs::path out = fs::weakly_canonical(fs::absolute(p, ec), ec);
  return ec ? p : out;
}

void say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace

bool hand_over(const fs::path& library, one_copy::Claim& held) {
  std::string why;
  auto runtime = one_copy::runtime_folder(&why);
  if (!runtime) {
    if (!why.empty()) say(fmt::format("Could not look for a running kavro: {}.", why));
    return false;
  }
  held = one_copy::claim(*runtime);
  if (!held.note.empty()) say(held.note);
  if (held.kind != one_copy::Claim::Kind::Answered) return false;
  if (comparable(held.library) != comparable(library))
    say(fmt::format("kavro is already running on the library {}: {} was not opened.", held.library, library.string()));
  return true;
}

void serve(one_copy::Claim& held, const fs::path& library, std::weak_ptr<Controller> weak) {
  if (held.kind != one_copy::Claim::Kind::Owner || !QCoreApplication::instance()) return;
  std::string answer = comparable(library).string();
  // Owned by the application object, so it goes before the socket closes.
  auto* notifier = new QSocketNotifier(held.socket.get(), QSocketNotifier::Read, QCoreApplication::instance());
  int fd = held.socket.get();
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [fd, answer, weak] {
    if (one_copy::answer(fd, answer) == 0) return;
    qCDebug(copy_log) << "brought forward by another start";
    if (auto c = weak.lock()) c->bring_forward();
  });
}

}  // namespace running_copy
