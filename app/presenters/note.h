// The note screen: what is selected and its title; the player, seeking,
// ticking the selected recording's actions and checking its doubts; row
// clicks, tabs, the split; the proposed fixes and their undo. The correction
// panel it opens is CorrectionPresenter's.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/note/player_model.h"
#include "app/note/transcript.h"
#include "core/job.h"
#include "app/presenters/presenter.h"

class CorrectionPresenter;

class NotePresenter : public presenters::Presenter {
 public:
  NotePresenter(Controller& c, CorrectionPresenter& correction) : Presenter(c), correction_(correction) {}

  // Brings the note view to the selected recording and builds what the
  // note screen shows (note_show.cpp, with show).
  void settle() override;
  void show(const presenters::State& s, Globals& g) override;
  Result<> connect(Globals& g) override;

  // Moves the jump time and the play head.
  void seek(double seconds);
  void toggle_play();
  // Plays from the time: a memo a second before it, else from the start of
  // the turn that holds it; the transcript follows the audio again.
  void jump_to(double seconds);
  // A transcript or memo turn: the picked note point is let go, then jump_to.
  void play_turn(double seconds);
  // While a call records, a press that would play says why and plays
  // nothing: true then.
  bool held_back();
  // Moves the play head by the step (the menu's back and forward).
  void skip(double seconds);
  void cycle_rate();
  void strip_seek(double fraction);
  void strip_laid_out(double width);
  void follow();
  void right_scrolled(double y);
  // The 100 ms clock while the audio plays; false once it stops.
  bool keep_time();
  // Ticks or unticks one of the selected recording's actions.
  void tick_action(const std::string& action_id);
  // Checks or unchecks the selected recording's doubt with the key
  // (doubts::key), saved under that key.
  void toggle_checked(const std::string& key);

  // A click on a row of the note column, by the row's key.
  void item_clicked(const std::string& key);
  // Scrolls the column to the section's anchor.
  void show_section(const std::string& key);
  void left_scrolled(double y);
  void laid_out(double width, double height);
  void split_dragged(double share);
  void split_reset();
  // Opens the memo's "What you said" block.
  void show_said();

  // The fix buttons: apply (the fix's own kind, then the other) or ignore.
  void fix_button(const std::string& id, int position);
  void fix_edited(const std::string& id, const std::string& text);
  void undo_fix();

  // The correction panel's, for the snapshot steps that drive it from here.
  void open_correction(const std::string& kind, const std::string& key,
                       std::optional<std::pair<std::string, std::string>> initial = std::nullopt);
  bool correct(const std::string& id, const std::string& wrong, const std::string& right, int code);
  void undo_correction();

 private:
  // The player clock's properties.
  static void show_clock(Note* note, const note_view::Clock& clock);
  // The play head entered another turn (or the transcript was scrolled): the
  // transcript's rows, marks and follow scroll and the clock, nothing else;
  // false where a full refresh is due.
  bool show_turn(bool scrolled = false);
  // Starts the clock when the audio plays and it is not running; a play
  // that did not start shows its reason in a toast.
  void start_clock();

  CorrectionPresenter& correction_;
  // The recording whose rows the column, the transcript and the strip hold.
  std::optional<std::string> rows_of_;
  // The held note's transcript, laid out on another thread while the
  // window draws its first frame.
  std::optional<Job<note_view::Prepared>> prepared_;
};
