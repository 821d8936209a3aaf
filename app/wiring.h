// Binding the secondary screens' callbacks: My actions, the dictionary
// screen, the sheets, the redo and add sheets, and the processing pane's log.
#pragma once

#include "app/controller.h"

namespace screens {

ActionLine action_line(const actions::Line& line);

void connect(MainWindow& window, WeakController weak);

}  // namespace screens
