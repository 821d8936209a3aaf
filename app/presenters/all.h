// Every presenter of the main window, in the order a refresh fills them.
#pragma once

#include "app/presenters/presenter.h"

namespace presenters {

// Registers them for the main window.
void all(Window& main, Controller& c);

}  // namespace presenters
