/*
 * Decides whether the selected recording gets the processing pane and, if so, copies the pane that
 * processing::pane works out into the window's globals.
 */
#include "app/presenters/processing.h"

#include "app/model/processing.h"
#include "app/view.h"

namespace processing_pane {

bool show(const presenters::State& s, Globals& g) {
  if (!s.view.selected) return false;
  // The selection is an id, so it can name a recording that is not loaded; find then gives null
  // and there is no pane.
  const Recording* r = s.view.find(*s.view.selected);
  if (!r || r->note || Recording::run_state(*r) == RunState::Done) return false;
  processing::Pane pane = processing::pane(*r, s.view.recordings, moment::now(), s.view.prefs.queue_paused);
  ProcessingData* d = g.find<ProcessingData>();
  PUT(d, facts, q(pane.facts));
  PUT(d, error, q(pane.error));
  QVariantList steps;
  for (const processing::Step& step : pane.steps)
    steps.push_back(QVariant::fromValue(RunStep{.title = q(step.title),
                                                .detail = q(step.detail),
                                                .icon = q(step.icon),
                                                .state = step.state,
                                                .progress = step.progress}));
  d->steps->update(std::move(steps), "title");
  PUT(d, message, q(pane.message));
  QVariantList buttons;
  for (const processing::Button& b : pane.buttons)
    buttons.push_back(QVariant::fromValue(RunButton{.label = q(b.label), .primary = b.primary}));
  d->buttons->update(std::move(buttons), "label");
  PUT(d, has_log, pane.has_log);
  PUT(d, needs_claude, pane.needs_claude);
  // can_play sits on Note, not on ProcessingData, so it is set here too; it goes by the audio
  // alone, as there is no note yet.
  PUT(g.find<Note>(), can_play, Recording::audio_ready(*r));
  return true;
}

}  // namespace processing_pane
