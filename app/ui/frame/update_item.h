// The "Check for Updates…" item of the window's application menu. The menu
// bar's markup does not hold it: the shell puts it in, and puts it back
// whenever it is missing.
#pragma once

#include <functional>

class QQuickWindow;

namespace update_item {

// Makes sure the application menu holds the item, at its top, and makes
// `check` its action; a choice runs it on the next turn of the event loop.
// Calling again keeps the one item and replaces the action. A window
// without an application menu is left alone.
void keep(QQuickWindow* window, std::function<void()> check);

}  // namespace update_item
