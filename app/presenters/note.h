// The note screen: what is selected and its title; the player, seeking,
// ticking the selected recording's actions and checking its doubts; row
// clicks, tabs, the split; the proposed fixes and their undo; the word
// correction panel and its undo.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/model/dictionary.h"
#include "app/note/correction.h"
#include "app/note/player_model.h"
#include "app/presenters/presenter.h"

class NotePresenter : public presenters::Presenter {
 public:
  using Presenter::Presenter;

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
  // Opens the redo sheet for the selected recording.
  void reprocess();

  // A click on a row of the note column, by the row's key.
  void item_clicked(const std::string& key);
  // Scrolls the column to the section's anchor.
  void show_section(const std::string& key);
  void left_scrolled(double y);
  void laid_out(double width, double height);
  void split_dragged(double share);
  void split_reset();
  void edit_names();
  // Opens the memo's "What you said" block.
  void show_said();

  // The fix buttons: apply (the fix's own kind, then the other) or ignore.
  void fix_button(const std::string& id, int position);
  void fix_edited(const std::string& id, const std::string& text);
  void undo_fix();
  // Stores a doubt's checked state of a loaded recording.
  void set_checked(const std::string& id, const std::string& key, const std::string& text, bool checked);
  // Saves the entry into the dictionary; whether it was saved.
  bool save_dictionary(const dictionary::Entry& entry);
  // Re-renders the processed recordings and reloads the vocabulary.
  void after_dictionary_change();
  // Has the pipeline render the recordings again, then reloads each.
  void render(const std::vector<std::string>& ids);
  void reload_vocabulary();

  // The correction panel: opened from a warning ("warning", its check key)
  // or from the header (the title's words as chips).
  void open_correction(const std::string& kind, const std::string& key,
                       std::optional<std::pair<std::string, std::string>> initial = std::nullopt);
  void show_correction(bool full);
  // Stores the correction (code 0 remember as a person, 1 as a term, 2 not
  // at all); whether it was stored.
  bool correct(const std::string& id, const std::string& wrong, const std::string& right, int code);
  void replace();
  void undo_correction();

 private:
  // The selected recording, copied; none when nothing loaded is selected.
  std::optional<Recording> selected() const;
  // The player clock's properties.
  static void show_clock(Note* note, const note_view::Clock& clock);
  // The play head entered another turn: the transcript's marks and follow
  // scroll and the clock, nothing else; false where a full refresh is due.
  bool show_turn();
  // Starts the clock when the audio plays and it is not running.
  void start_clock();
  // A failure the user should see: the error stream and a toast that stays.
  void fail(const std::string& line);
  // An edit of the panel's state, then the panel refreshed.
  void edit_correction(const std::function<void(correcting::Correcting&)>& edit);
};
