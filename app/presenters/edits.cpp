/*
 * Edits shared by several presenters: each changes the view or the files, then reports a failure
 * through fail. Failure texts are collected while the view is locked and spoken after the guard
 * ends. A dictionary change goes furthest, since it renders the finished transcripts again,
 * reloads them and then refreshes the note's vocabulary.
 */
#include "app/presenters/edits.h"

#include <cstdio>

#include <fmt/format.h>

#include "app/controller.h"
#include "app/model/user_state.h"
#include "app/speakers.h"

namespace edits {

void fail(Controller& c, const std::string& line) {
  fmt::print(stderr, "{}\n", line);
  c.say(line);
}

// Returns a copy, so the caller can go on using the recording after the guard has ended.
std::optional<Recording> selected(const Controller& c) {
  auto v = c.view.read();
  if (!v->selected) return std::nullopt;
  const Recording* r = v->find(*v->selected);
  if (!r) return std::nullopt;
  return *r;
}

bool tick(Controller& c, const std::string& id, const std::string& key, std::optional<bool> done) {
  std::optional<std::string> failed;
  {
    auto v = c.view.write();
    Recording* r = v->find(id);
    if (!r) return false;
    // Without a given value the tick is turned over: a key already in actions_done becomes false,
    // a missing one true.
    bool ticked = done ? *done : !r->state->actions_done.contains(key);
    if (auto saved = state_file::set_done(*r, key, ticked); !saved)
      failed = fmt::format("Could not save: {:#}", saved.error());
  }
  c.noted({id});
  if (failed) fail(c, *failed);
  // True means the recording was found; a failed save is reported to the user but does not change
  // the result.
  return true;
}

void set_checked(Controller& c, const std::string& id, const std::string& key, const std::string& text, bool checked) {
  std::optional<std::string> failed;
  {
    auto v = c.view.write();
    Recording* r = v->find(id);
    if (!r) return;
    if (auto saved = state_file::set_checked(*r, key, text, checked); !saved)
      failed = fmt::format("Could not save: {:#}", saved.error());
  }
  if (failed) fail(c, *failed);
}

bool save_dictionary(Controller& c, const dictionary::Entry& entry) {
  std::optional<std::string> problem;
  bool saved;
  {
    auto v = c.view.write();
    auto& dict = v->screens.dictionary.entries;
    // A dictionary that did not read is never written over.
    if (v->screens.dictionary.error) {
      saved = false;
      problem = *v->screens.dictionary.error;
    } else {
      saved = dict.save(entry, std::nullopt);
      if (!saved && dict.problem) problem = dict.problem->message;
    }
  }
  if (saved) {
    after_dictionary_change(c);
    return true;
  }
  if (problem) fail(c, fmt::format("Could not save the dictionary: {}", *problem));
  return false;
}

void after_dictionary_change(Controller& c) {
  std::vector<std::string> ids;
  {
    auto v = c.view.read();
    auto done = [](const Recording& r) { return r.transcript && r.run_state() == RunState::Done; };
    const Recording* first = v->selected ? v->find(*v->selected) : nullptr;
    // The selected recording goes first, so it is rendered before the rest, and the loop leaves it
    // out to avoid doing it twice. With A, B and C done and B selected, the order is B, A, C.
    if (first && done(*first)) ids.push_back(first->meta.id);
    for (const auto& r : v->recordings)
      if (done(r) && &r != first) ids.push_back(r.meta.id);
  }
  render(c, ids);
  reload_vocabulary(c);
}

void render(Controller& c, const std::vector<std::string>& ids) {
  if (auto rendered = speakers::render(c.library, ids); !rendered)
    fail(c, fmt::format("Could not update the transcript: {:#}", rendered.error()));
  // The recordings are reloaded even when rendering failed, so the view shows what is on disk.
  for (const auto& id : ids) c.reload(id);
}

void reload_vocabulary(Controller& c) {
  // Loaded before c.note is locked, which keeps the write guard down to a single move.
  Vocabulary fresh = Vocabulary::load(c.library);
  c.note.write()->vocabulary = std::move(fresh);
}

}  // namespace edits
