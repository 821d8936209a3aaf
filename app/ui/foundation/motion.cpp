/*
 * Looks for the GTK animation switch in the user's GTK 4 settings, then in the GTK 3 ones, and
 * lets the first file that has it decide; the constructor does this once, and without a config
 * folder `reduced` stays false.
 */
#include "app/ui/foundation/motion.h"

#include <QFile>
#include <QTextStream>

#include <optional>

#include "core/paths.h"

namespace {

// The value of gtk-enable-animations in one settings file; none when absent.
std::optional<bool> animations_in(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return std::nullopt;
  QTextStream in(&f);
  std::optional<bool> found;
  while (!in.atEnd()) {
    QString line = in.readLine().trimmed();
    if (!line.startsWith(QLatin1String("gtk-enable-animations"))) continue;
    qsizetype eq = line.indexOf('=');
    if (eq < 0) continue;
    QString v = line.mid(eq + 1).trimmed().toLower();
    // Any value but these three counts as on, and a later line in the file replaces an earlier
    // one.
    found = !(v == QLatin1String("false") || v == QLatin1String("0") || v == QLatin1String("no"));
  }
  return found;
}

}  // namespace

Motion::Motion(QObject* parent) : QObject(parent) {
  if (auto config = paths::xdg_home(paths::Xdg::Config)) reduced = reduced_in(QString::fromStdString(config->string()));
}

bool Motion::reduced_in(const QString& config_home) {
  for (const char* dir : {"gtk-4.0", "gtk-3.0"}) {
    // A GTK 4 file that turns animations on ends the search, even if the GTK 3 file turns them
    // off.
    if (auto on = animations_in(config_home + '/' + QLatin1String(dir) + QStringLiteral("/settings.ini")))
      return !*on;
  }
  return false;
}
