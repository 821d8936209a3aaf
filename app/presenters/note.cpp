/*
 * Turns clicks, scrolls and player presses on the note screen into changes of the shared note and
 * view state, then asks for a refresh. Handlers change the state in a short scope and refresh
 * after it, the note screen alone where that is enough, everything where recordings, speakers or
 * the dictionary may have changed. Presses that can play end in start_clock(), which reports a
 * failed start and runs the timer; keep_time() then follows the audio until it stops. An applied
 * fix leaves a single undo, which undo_fix() takes out and carries out.
 */
#include "app/presenters/note.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <fmt/format.h>

#include "app/controller.h"
#include "app/model/doubts.h"
#include "app/model/flagged.h"
#include "app/model/remember.h"
#include "app/model/user_state.h"
#include "app/model/word_fixes.h"
#include "app/note/actions.h"
#include "app/note/player_model.h"
#include "app/presenters/correction.h"
#include "app/presenters/edits.h"
#include "app/presenters/menus.h"
#include "app/speakers.h"
#include "platform/audio/audio.h"

Result<> NotePresenter::connect(Globals& g) {
  Note* n = g.find<Note>();
  // The connections hold a weak handle and lock it at each call, so none of them keeps the
  // presenter alive.
  auto me = self(this);
  using presenters::bind;
  QObject::connect(n, &Note::item_clicked, n, bind(me, &NotePresenter::item_clicked));
  QObject::connect(n, &Note::action_ticked, n, bind(me, &NotePresenter::tick_action));
  QObject::connect(n, &Note::tab_picked, n, bind(me, &NotePresenter::show_section));
  QObject::connect(n, &Note::left_scrolled, n, bind(me, &NotePresenter::left_scrolled));
  QObject::connect(n, &Note::laid_out, n, bind(me, &NotePresenter::laid_out));
  QObject::connect(n, &Note::split_dragged, n, bind(me, &NotePresenter::split_dragged));
  QObject::connect(n, &Note::split_reset, n, bind(me, &NotePresenter::split_reset));
  QObject::connect(n, &Note::jump, n, bind(me, &NotePresenter::jump_to));
  QObject::connect(n, &Note::play_turn, n, bind(me, &NotePresenter::play_turn));
  QObject::connect(n, &Note::toggle_play, n, bind(me, &NotePresenter::toggle_play));
  QObject::connect(n, &Note::cycle_rate, n, bind(me, &NotePresenter::cycle_rate));
  QObject::connect(n, &Note::strip_seek, n, bind(me, &NotePresenter::strip_seek));
  QObject::connect(n, &Note::strip_laid_out, n, bind(me, &NotePresenter::strip_laid_out));
  QObject::connect(n, &Note::follow, n, bind(me, &NotePresenter::follow));
  QObject::connect(n, &Note::right_scrolled, n, bind(me, &NotePresenter::right_scrolled));
  // The menu bar's player choices; a skip refreshes the menus' own titles.
  auto skip = [](double seconds) {
    return [seconds](NotePresenter& p) {
      p.skip(seconds);
      p.c.show_only<MenuPresenter>();
    };
  };
  // A failure returns here, before the clock, the fix buttons and the vocabulary are set up.
  TRY(menus().add(menus::Menu::App, {
      {"play", menus::on(me, &NotePresenter::toggle_play)},
      {"speed", menus::on(me, &NotePresenter::cycle_rate)},
      {"back", menus::on(me, skip(-5))},
      {"forward", menus::on(me, skip(5))},
  }));
  QObject::connect(&c.keep_time, &QTimer::timeout, n, [me] {
    if (auto p = me.lock()) p->keep_time();
  });
  QObject::connect(n, &Note::fix_button, n, bind(me, &NotePresenter::fix_button));
  QObject::connect(n, &Note::fix_edited, n, bind(me, &NotePresenter::fix_edited));
  // A new scale of the window lays the note out again.
  c.on_scale = [me] {
    if (auto p = me.lock()) p->c.show_only<NotePresenter>();
  };
  c.note.write()->vocabulary = Vocabulary::load(c.library);
  return {};
}

void NotePresenter::seek(double seconds) {
  c.view.write()->jump = seconds;
  // This refresh comes before the player moves: settle() may load another recording's player, and
  // a position set earlier would go to the old one.
  c.show();
  {
    auto n = c.note.write();
    if (n->player.audio)
      n->player.seek(n->player.playing, seconds);
    else
      n->player.clock = std::max(seconds, 0.0);
  }
  c.show_only<NotePresenter>();
}

bool NotePresenter::held_back() {
  // Without loaded audio nothing could sound, so the press goes on and only the clock moves.
  if (!audio::playback_held() || !c.note.read()->player.audio) return false;
  c.say(kPlaybackWaits);
  return true;
}

void NotePresenter::toggle_play() {
  // Only a start is held back; audio that already plays can still be paused during a call.
  if (!c.note.read()->player.playing && held_back()) return;
  {
    auto n = c.note.write();
    // Audio that did not open says why at a press of Play.
    if (!n->player.audio && n->player.error) n->player.play_failed = n->player.error;
    note_view::toggle_play(n->player);
  }
  c.show_only<NotePresenter>();
  c.show_only<MenuPresenter>();
  start_clock();
}

void NotePresenter::jump_to(double seconds) {
  // Infinity and NaN stop here; the std::max below would let a NaN through to the clock.
  if (!std::isfinite(seconds)) return;
  std::optional<Recording> r = edits::selected(c);
  if (!r || held_back()) return;
  {
    auto n = c.note.write();
    if (n->player.audio)
      note_view::jump(n->player, n->following, *r, seconds);
    else
      n->player.clock = std::max(note_view::jump_target(*r, seconds), 0.0);
  }
  c.show_only<NotePresenter>();
  c.show_only<MenuPresenter>();
  start_clock();
}

void NotePresenter::play_turn(double seconds) {
  // Asked before the picked point is let go, so a refused press leaves the selection as it was.
  // jump_to asks again for its other callers.
  if (held_back()) return;
  c.note.write()->shown.selected.reset();
  jump_to(seconds);
}

void NotePresenter::skip(double seconds) {
  {
    auto n = c.note.write();
    Player& p = n->player;
    double t = p.clock + seconds;
    // A skip to the end stops there, as playing to the end does: played on
    // from the end, the audio would start again from 0.
    if (p.playing && p.audio && t >= p.length) {
      // At 58 s of 60, a skip of 5 gives 63: the audio is paused and the seek below gets playing
      // as false. Already paused audio only has its position moved.
      p.audio->pause();
      p.playing = false;
    }
    p.seek(p.playing, t);
  }
  c.show_only<NotePresenter>();
  start_clock();
}

void NotePresenter::cycle_rate() {
  note_view::cycle_rate(c.note.write()->player);
  c.show_only<NotePresenter>();
  c.show_only<MenuPresenter>();
}

void NotePresenter::strip_seek(double fraction) {
  std::optional<Recording> r = edits::selected(c);
  if (!r || held_back()) return;
  {
    auto n = c.note.write();
    // The length comes from the player and the recording together; where no target can be worked
    // out, the press does nothing.
    std::optional<double> t = note_view::strip_target(note_view::length_of(n->player, *r), fraction);
    if (!t) return;
    // Unlike skip(), which keeps the playing state, a press on the strip asks to play even when
    // paused.
    n->player.seek(true, *t);
  }
  c.show_only<NotePresenter>();
  c.show_only<MenuPresenter>();
  start_clock();
}

void NotePresenter::strip_laid_out(double width) {
  {
    auto n = c.note.write();
    // An unchanged width must not refresh, or layout and refresh could set each other off without
    // end. Both sides are floats because the stored one is: 300.1 as a double never equals its
    // float.
    if (n->strip_width == float(width)) return;
    n->strip_width = float(width);
  }
  c.show_only<NotePresenter>();
}

void NotePresenter::follow() {
  note_view::follow(c.note.write()->following);
  c.show_only<NotePresenter>();
}

// Every scroll redraws the transcript: the turns handed over follow the new position.
void NotePresenter::right_scrolled(double y) {
  // Recorded first, since show_turn() builds the transcript from this follow state.
  note_view::scrolled(c.note.write()->following, float(y));
  // A scroll moves only the transcript's rows and its follow state.
  if (!show_turn(true)) c.show_only<NotePresenter>();
}

// Called once the caller's write scope has ended, as it writes the note state itself. Taking the
// reason out with std::exchange makes one failed play speak once.
void NotePresenter::start_clock() {
  // A play that did not start says why, where the user pressed.
  if (auto why = std::exchange(c.note.write()->player.play_failed, std::nullopt)) c.say(*why);
  // Starting a running timer again would restart its 100 ms wait, so presses in quick succession
  // would hold the clock back.
  if (c.note.read()->player.playing && !c.keep_time.isActive()) c.keep_time.start(100);
}

bool NotePresenter::keep_time() {
  note_view::Tick t;
  bool clock_moved = false, was_playing, play_moved;
  {
    auto v = c.view.read();
    auto n = c.note.write();
    const Recording* r = v->selected ? v->find(*v->selected) : nullptr;
    // Copied beforehand because the call below rewrites the shown clock in place; the playing flag
    // is saved for the same reason.
    note_view::Clock before = n->shown_player.clock;
    was_playing = n->player.playing;
    t = note_view::keep_time(n->player, r, n->shown_player.clock, n->following.followed, n->shown.said_open);
    clock_moved = !(before == n->shown_player.clock);
    play_moved = before.playing != n->shown_player.clock.playing;
  }
  if (!t.go_on) c.keep_time.stop();
  // Playing or stopping also changes the menu; a memo's open said block, the column.
  bool full = t.column || play_moved || (was_playing && !t.go_on);
  // Another turn tries the transcript alone, which redraws the clock too. show_turn() returns
  // false when the shown note or its audio is not the selected recording's, and the full refresh
  // takes over.
  if (!full && t.transcript) {
    full = !show_turn();
  } else if (!full && clock_moved) {
    // Only the clock moved: its properties alone.
    show_clock(c.g().find<Note>(), c.note.read()->shown_player.clock);
  }
  if (full) {
    c.show_only<NotePresenter>();
    c.show_only<MenuPresenter>();
  }
  return t.go_on;
}

void NotePresenter::tick_action(const std::string& action_id) {
  std::optional<std::string> id = c.view.read()->selected;
  // No wanted state is passed, unlike a tick in My actions, which names done or not done.
  if (id && edits::tick(c, *id, action_id, std::nullopt)) c.show();
}

void NotePresenter::toggle_checked(const std::string& key) {
  std::optional<Recording> r = edits::selected(c);
  if (!r || !r->note) return;
  // The doubt points into the local copy of the recording, so it stays valid through the save
  // below.
  const Point* d = doubts::find(r->note->doubts, key);
  if (!d) return;
  edits::set_checked(c, r->meta.id, key, d->text, !doubts::checked(*d, r->state->checked_doubts));
  c.show();
}

void NotePresenter::item_clicked(const std::string& key) {
  std::optional<Recording> r = edits::selected(c);
  if (!r) return;
  // The key splits into a kind and a rest that names the row. Cases that return leave the refresh
  // to the method they call; those that break reach the one at the end.
  note_view::ClickKey k = note_view::click(key);
  switch (k.kind) {
    case note_view::Click::check: toggle_checked(k.rest); return;
    case note_view::Click::undo_fix: undo_fix(); return;
    case note_view::Click::keep: {
      auto n = c.note.write();
      // Stays empty until the vocabulary has loaded, as the split needs its known and ignored
      // words.
      doubts::Split split;
      if (n->vocabulary.loaded) split = doubts::split(*r, n->vocabulary.known, n->vocabulary.ignored);
      note_view::toggle_kept(n->shown, split, k.rest);
      break;
    }
    case note_view::Click::point: {
      std::optional<note_view::PointTarget> target;
      {
        auto n = c.note.write();
        target = note_view::point_target(n->column, k.rest);
        if (target) n->shown.selected = std::pair(target->section, target->index);
      }
      // A negative time marks a point without a moment: it is only selected. One at 12.5 s is
      // selected and played from there. The write scope has ended by now, because jump_to() opens
      // its own.
      if (target && target->time >= 0) {
        jump_to(target->time);
        return;
      }
      break;
    }
    case note_view::Click::other: break;
    default: note_view::flip(c.note.write()->shown, k.kind); break;
  }
  c.show_only<NotePresenter>();
}

void NotePresenter::show_section(const std::string& key) {
  std::optional<note::Section> section = note::section_of(key);
  if (!section) return;
  {
    auto n = c.note.write();
    // A section without an anchor in the present column changes nothing, neither tab nor scroll.
    for (const auto& [s, offset] : n->column.anchors)
      if (s == *section) {
        n->tab = s;
        n->column_scroll = offset;
        // The raised count marks a request to scroll. left_scrolled() stores its position without
        // raising it, since there the column has already moved.
        ++n->column_seq;
        break;
      }
  }
  c.show_only<NotePresenter>();
}

void NotePresenter::left_scrolled(double y) {
  bool changed;
  {
    auto n = c.note.write();
    n->column_scroll = float(y);
    std::optional<note::Section> in_view = note_view::section_at(n->column.anchors, float(y));
    // Compared before the tab is overwritten; scrolling within one section therefore costs no
    // refresh.
    changed = in_view != n->tab;
    n->tab = in_view;
  }
  if (changed) c.show_only<NotePresenter>();
}

void NotePresenter::laid_out(double width, double height) {
  {
    auto n = c.note.write();
    // Both sizes must match to skip the refresh, for the same reason as in strip_laid_out().
    if (n->width == float(width) && n->height == float(height)) return;
    n->width = float(width);
    n->height = float(height);
  }
  c.show_only<NotePresenter>();
}

void NotePresenter::split_dragged(double share) {
  std::optional<double> held = note_view::split_share(share);
  if (!held) return;
  c.note.write()->split = *held;
  c.show_only<NotePresenter>();
}

void NotePresenter::split_reset() {
  c.note.write()->split = 0.5;
  c.show_only<NotePresenter>();
}

void NotePresenter::show_said() {
  c.note.write()->shown.said_open = true;
  c.show_only<NotePresenter>();
}

void NotePresenter::fix_button(const std::string& id, int position) {
  std::optional<Recording> r = edits::selected(c);
  if (!r) return;
  note_view::FixPress press;
  {
    auto n = c.note.read();
    auto v = c.view.write();
    // Decides what the press means and saves nothing itself. The result is held outside the scope,
    // so the branches below open the states again on their own.
    press = note_view::press_fix(*r, n->vocabulary, n->shown, v->screens.dictionary.entries, id, position);
  }
  if (auto* save = std::get_if<note_view::SaveEntry>(&press)) {
    if (edits::save_dictionary(c, save->entry)) {
      // The undo is offered only once the entry is saved.
      auto n = c.note.write();
      n->shown.undo_text = save->sentence;
      n->fix_undo = DictionaryUndo{};
    }
  } else if (auto* name = std::get_if<note_view::NameSpeaker>(&press)) {
    if (auto saved = speakers::save(r->folder, {{name->label, name->name}}); !saved) {
      edits::fail(c, fmt::format("Could not save the speakers: {:#}", saved.error()));
      return;
    }
    // Rendered after the save, so the output takes up the new name. A failed save has returned
    // above, with no undo set.
    edits::render(c, {r->meta.id});
    auto n = c.note.write();
    n->shown.undo_text = name->sentence;
    // The saved speakers now hold the new name, so the undo has to carry the one before it.
    n->fix_undo = SpeakerUndo{name->label, name->previous};
  } else if (auto* ignore = std::get_if<note_view::IgnoreForms>(&press)) {
    // Forms are saved one by one: a failure is reported and the others still go on. Ignoring sets
    // no undo of its own.
    for (const auto& form : ignore->forms)
      if (auto saved = dictionary::ignore_term(c.library, form); !saved)
        edits::fail(c, fmt::format("Could not save: {:#}", saved.error()));
    edits::reload_vocabulary(c);
  } else {
    return;
  }
  c.show();
}

void NotePresenter::fix_edited(const std::string& id, const std::string& text) {
  // Kept by the fix's id, so a later edit replaces the earlier one; fix_button() hands it on
  // within shown.
  c.note.write()->shown.edited[id] = text;
  c.show_only<NotePresenter>();
}

void NotePresenter::undo_fix() {
  // Taken out before it runs, so one fix is undone at most once, even if the save fails.
  std::optional<FixUndo> undo = std::exchange(c.note.write()->fix_undo, std::nullopt);
  if (undo && std::holds_alternative<DictionaryUndo>(*undo)) {
    std::optional<std::string> problem;
    {
      auto v = c.view.write();
      auto& dict = v->screens.dictionary.entries;
      std::size_t before = dict.history.size();
      dict.undo();
      // Failure shows in the history: 3 entries becoming 2 is a success, 3 staying 3 with a
      // problem set is reported. An empty history had nothing to undo and says nothing.
      if (dict.history.size() == before && before > 0 && dict.problem) problem = dict.problem->message;
    }
    if (problem) edits::fail(c, fmt::format("Could not save the dictionary: {}", *problem));
    edits::after_dictionary_change(c);
  } else if (auto* speaker = undo ? std::get_if<SpeakerUndo>(&*undo) : nullptr) {
    // The selected recording is the one that was fixed, because settle() drops the undo whenever
    // the shown recording changes.
    if (std::optional<Recording> r = edits::selected(c)) {
      if (auto saved = speakers::save(r->folder, {{speaker->label, speaker->previous}}); !saved)
        edits::fail(c, fmt::format("Could not save the speakers: {:#}", saved.error()));
      edits::render(c, {r->meta.id});
    }
  }
  // The undo row goes in every case, also when nothing was left to undo or the save failed.
  c.note.write()->shown.undo_text.reset();
  c.show();
}

void NotePresenter::open_correction(const std::string& kind, const std::string& key,
                                    std::optional<std::pair<std::string, std::string>> initial) {
  correction_.open(kind, key, std::move(initial));
}

bool NotePresenter::correct(const std::string& id, const std::string& wrong, const std::string& right, int code) {
  return correction_.correct(id, wrong, right, code);
}

void NotePresenter::undo_correction() { correction_.undo(); }
