// The note screen: what is selected and its title; the player, seeking,
// ticking the selected recording's actions and checking its doubts; the
// Words text functions the note's widgets use.
#pragma once

#include <string>

#include "app/presenters/presenter.h"

class NotePresenter : public presenters::Presenter {
 public:
  using Presenter::Presenter;

  void show(const presenters::State& s, Globals& g) override;
  Result<> connect(Globals& g) override;

  // Moves the jump time and the play head.
  void seek(double seconds);
  void toggle_play();
  // Ticks or unticks one of the selected recording's actions.
  void tick_action(const std::string& action_id);
  // Checks or unchecks the selected recording's doubt with the key
  // (doubts::key), saved under that key.
  void toggle_checked(const std::string& key);
  // Opens the redo sheet for the selected recording.
  void reprocess();
};
