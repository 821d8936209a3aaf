// The note screen's processing pane: shown instead of the note while the
// selected recording has no note and its run is not done.
#pragma once

#include "app/presenters/presenter.h"

namespace processing_pane {

// For a selected recording that gets the pane: fills ProcessingData and
// Note.can_play, and says so; otherwise touches nothing.
bool show(const presenters::State& s, Globals& g);

}  // namespace processing_pane
