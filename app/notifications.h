// Notifications of the windowed program: one service per process, its clicks
// answered through the Controller.
#pragma once

#include <string>

#include "app/controller.h"
#include "app/model/notifications.h"

namespace notifications {

// Listens for clicks on the session bus; start-up calls it once.
void connect(WeakController weak);

// Posts through the process's service (or the fallback, or prints in
// snapshot mode).
void post(const std::string& title, const std::string& body, const Target& target, bool snapshot);

}  // namespace notifications
