// Notifications of the windowed program: one service per process, its clicks
// answered with the actions start-up gives.
#pragma once

#include <string>

#include "app/model/notifications.h"
#include "app/ui/frame/notifications.h"

namespace notifications {

// Listens for clicks on the session bus and answers each with the actions;
// start-up calls it once.
void listen(ClickActions actions);

// Posts through the process's service (or the fallback, or prints in
// snapshot mode).
void post(const std::string& title, const std::string& body, const Target& target, bool snapshot);

}  // namespace notifications
