#include "app/services.h"

Updater Updater::make(bool) {
  // The installed version comes from an installed tree's own description,
  // which a copy run from the build folder does not have.
  return Updater{};
}
