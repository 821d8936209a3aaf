// The menu bar's states, the row menu's entries and what each choice does.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/controller.h"

namespace app_menu {

// Binds AppMenu.picked: the choice is carried out on the next turn of the
// event loop, after the menu's own handling has returned.
void connect(MainWindow& window, WeakController weak);

// The acknowledgements file of an installed tree; none when run from a build.
std::optional<std::filesystem::path> acknowledgements();

}  // namespace app_menu

namespace row_menu {

MenuEntry entry(const QString& key, const QString& title);

// The row menu's answers for one recording.
QVariantList entries(const Recording& r);
QVariantList folders(const Recording& r, const view::State& state);
MenuEntry kind(const Recording& r);
MenuEntry delete_entry(const Recording& r);

void connect(MainWindow& window, WeakController weak);

}  // namespace row_menu
