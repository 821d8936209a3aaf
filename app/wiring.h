// Binding the secondary screens' callbacks: the Words text functions, My
// actions, the dictionary screen, the sheets, the redo and add sheets, and
// the processing pane's log.
#pragma once

#include <string>
#include <string_view>

#include "app/controller.h"

namespace words {

// The text without its last word.
std::string but_last(std::string_view text);
// The text with a line break before its last two words.
std::string pushed(std::string_view text);

}  // namespace words

namespace screens {

ActionLine action_line(const actions::Line& line);

void connect(MainWindow& window, WeakController weak);

}  // namespace screens
