/*
 * Shows the state of the speech and speaker models and carries out the panel's one button. A
 * one-second timer polls the store while a download runs; each tick follows it and redraws this
 * presenter alone, and the end of a ready download also wakes the queue. connect must run before
 * show, because it finds the data object that fill writes to.
 */
#include "app/presenters/models.h"

#include "app/controller.h"
#include "app/models.h"

Result<> ModelsPresenter::connect(Globals& g) {
  data_ = TRY(presenters::global<ModelsData>(g));
  QObject::connect(data_, &ModelsData::action_clicked, data_, presenters::bind(self(this), &ModelsPresenter::action));
  QObject::connect(&c.follow_models, &QTimer::timeout, presenters::bind(self(this), &ModelsPresenter::tick));
  c.follow_models.setInterval(1000);
  return {};
}

void ModelsPresenter::show(const presenters::State&, Globals&) { fill(data_, *c.models.read()); }

void ModelsPresenter::fill(ModelsData* d, const ModelStore& store) {
  const ModelStore* m = &store;
  bool ready = m->state == models::State::Ready;
  PUT(d, needed, ready ? m->forced : true);
  // Nothing more is filled in once the models are ready, unless the panel is forced open.
  if (ready && !m->forced) return;
  std::string sep = models_view::separator();
  PUT(d, summary, q(fmt::format("Speech and speaker models · {}, once", models::bytes(models::total(m->table), sep))));
  QVariantList rows;
  for (const auto& model : models::list())
    rows.push_back(QVariant::fromValue(models_view::row(*m, model.key, model.name, sep)));
  d->rows->update(std::move(rows), "name");
  bool running = m->state == models::State::Downloading;
  PUT(d, running, running);
  PUT(d, busy, running || m->forced);
  bool failed_closed = m->state == models::State::Failed && models_view::by_hand(*m);
  PUT(d, error, q(m->state == models::State::Failed ? models_view::failure(*m) : std::string()));
  auto left = models_view::seconds_left(*m, ModelStore::Clock::now());
  PUT(d, explanation,
      q(models_view::explanation(m->state, left.has_value(), m->forced, left.value_or(0), failed_closed)));
  // The label is also the command: action compares the same words, so a change here must be made
  // there too.
  bool resume = m->state == models::State::Paused && !m->forced;
  bool failed = m->state == models::State::Failed;
  PUT(d, action, QString(resume ? "Resume" : failed ? "Try Again" : "Pause"));
  PUT(d, action_primary, resume || failed);
}

void ModelsPresenter::start() {
  c.models.write()->start();
  keep_following();
}

void ModelsPresenter::keep_following() {
  bool downloading = c.models.read()->state == models::State::Downloading;
  // Starting an active timer would restart its interval, so a running one is left alone.
  if (!downloading) c.follow_models.stop();
  else if (!c.follow_models.isActive()) c.follow_models.start();
}

void ModelsPresenter::tick() {
  ModelStore::Follow seen;
  bool ready;
  {
    // Both answers come from one access to the store, released before the redraw reads it again.
    auto m = c.models.write();
    seen = m->follow();
    ready = m->ready();
  }
  c.show_only<ModelsPresenter>();
  if (seen != ModelStore::Follow::Ended) return;
  c.follow_models.stop();
  if (ready) {
    c.queue_changed({});
    c.show();
  }
}

void ModelsPresenter::action(const std::string& label) {
  {
    auto m = c.models.write();
    // A panel that was forced open ignores its button.
    if (m->forced) return;
    if (label == "Resume" || label == "Try Again") m->start();
    else if (label == "Pause") m->pause();
  }
  keep_following();
  c.show_only<ModelsPresenter>();
}

void ModelsPresenter::show_forced() {
  c.models.write()->forced = true;
  c.show_only<ModelsPresenter>();
}
