#include "app/updater.h"

#include "platform/desktop_open.h"

Updater Updater::make(bool snapshot) {
  // The installed version is the one compiled in, known only when the
  // program runs from an installed tree and not in snapshot mode.
  Updater u;
  if (!snapshot && platform::installed_prefix()) u.installed = platform::version();
  return u;
}
