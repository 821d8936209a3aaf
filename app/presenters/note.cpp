#include "app/presenters/note.h"

#include <fmt/format.h>

#include "app/controller.h"
#include "app/model/doubts.h"
#include "app/model/user_state.h"
#include "app/presenters/menus.h"
#include "app/presenters/processing.h"
#include "app/presenters/sheets.h"

void NotePresenter::show(const presenters::State& s, Globals& g) {
  std::string title;
  bool loaded = false, memo = false;
  if (s.view.selected)
    if (const Recording* r = s.view.find(*s.view.selected)) {
      loaded = true;
      title = Recording::title(*r);
      memo = r->is_memo();
    }
  PUT(g.note, loaded, loaded);
  PUT(g.note, title, q(title));
  PUT(g.note, is_memo, memo);
  PUT(g.note, empty_title, loaded ? QString() : QStringLiteral("No recording selected"));
  PUT(g.note, state, !loaded ? 0 : processing_pane::show(s, g) ? 2 : 1);
}

Result<> NotePresenter::connect(Globals& g) {
  QObject::connect(g.note, &Note::reprocess, g.note, presenters::bind(self(this), &NotePresenter::reprocess));
  return {};
}

void NotePresenter::seek(double seconds) {
  c.view.write()->jump = seconds;
  c.show();
  c.note.write()->player.seek(seconds);
  c.show_only<NotePresenter>();
}

void NotePresenter::toggle_play() {
  {
    auto n = c.note.write();
    if (n->player.has_audio) n->player.playing = !n->player.playing;
  }
  c.show_only<MenuPresenter>();
}

void NotePresenter::tick_action(const std::string& action_id) {
  {
    auto v = c.view.write();
    if (!v->selected) return;
    Recording* r = v->find(*v->selected);
    if (!r) return;
    bool done = r->state.actions_done.contains(action_id);
    if (auto saved = state_file::set_done(*r, action_id, !done); !saved)
      fmt::print(stderr, "Could not save: {:#}\n", saved.error());
  }
  c.show();
}

void NotePresenter::toggle_checked(const std::string& key) {
  {
    auto v = c.view.write();
    if (!v->selected) return;
    Recording* r = v->find(*v->selected);
    if (!r || !r->note) return;
    if (const Point* d = doubts::find(r->note->doubts, key)) {
      bool checked = doubts::checked(*d, r->state.checked_doubts);
      std::string text = d->text;
      if (auto saved = state_file::set_checked(*r, key, text, !checked); !saved)
        fmt::print(stderr, "Could not save: {:#}\n", saved.error());
    }
  }
  c.show();
}

void NotePresenter::reprocess() {
  std::optional<std::string> id = c.view.read()->selected;
  if (id) c.presenter<SheetsPresenter>().open_reprocess(*id);
}
