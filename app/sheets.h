// The sheets over the main window: publishing which one is open, the
// confirmation alert and the speakers sheet, and the scripted sheet steps.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/controller.h"
#include "app/screens.h"
#include "app/speakers.h"

namespace sheets {

// Sets Sheets.current and SpeakersData.has_people.
void show(const std::optional<Sheet>& sheet, const Screens& screens, Controller& c);

// Binds the speakers sheet's and the alert's callbacks.
void connect(MainWindow& window, WeakController weak);

// One scripted step; true when the word belongs to the sheets.
bool step(Controller& c, std::string_view word, std::string_view argument);

// The speakers sheet's line for one speaker.
SpeakerRow speaker_row(const speakers::Row& row);

}  // namespace sheets
