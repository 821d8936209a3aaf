/*
 * Copies the open update sheet's state from the view into UpdateData, and connects the sheet's
 * signals straight to the updater. The updater edits that state and asks for a refresh, which
 * brings it back through show.
 */
#include "app/presenters/update.h"

#include "app/controller.h"
#include "app/presenters/updater.h"

void UpdatePresenter::show(const presenters::State& s, Globals& g) {
  const auto& sheet = s.view.screens.sheet;
  const auto* u = sheet ? std::get_if<Sheet::Update>(&sheet->value) : nullptr;
  // With another sheet or none open, UpdateData keeps its last values.
  if (!u) return;
  UpdateData* d = g.find<UpdateData>();
  PUT(d, version, q(u->version));
  PUT(d, current_version, q(u->current_version));
  PUT(d, installs_by_itself, u->installs_by_itself);
  PUT(d, state, q(u->state));
  PUT(d, problem, q(u->problem));
  PUT(d, progress_text, q(u->progress_text));
  PUT(d, done_fraction, qreal(u->done_fraction));
  QVariantList notes;
  for (const auto& [lead, text] : u->notes) notes.push_back(QVariant::fromValue(UpdateNote{q(lead), q(text)}));
  // The NUL keeps the two parts apart: "ab" with "c" and "a" with "bc" would otherwise give the
  // same string.
  d->notes->update(std::move(notes), [](const QVariant& row) {
    auto n = row.value<UpdateNote>();
    return n.lead + QChar(0) + n.text;
  });
}

Result<> UpdatePresenter::connect(Globals& g) {
  UpdateData* d = TRY(presenters::global<UpdateData>(g));
  // The weak pointer is to the updater, since the handlers are its methods and not this
  // presenter's.
  auto weak = self(&updater_);
  QObject::connect(d, &UpdateData::install, d, presenters::bind(weak, &UpdaterPresenter::install_from_sheet));
  QObject::connect(d, &UpdateData::later, d, presenters::bind(weak, &UpdaterPresenter::later));
  QObject::connect(d, &UpdateData::skip, d, presenters::bind(weak, &UpdaterPresenter::skip));
  QObject::connect(d, &UpdateData::cancel, d, presenters::bind(weak, &UpdaterPresenter::cancel));
  QObject::connect(d, &UpdateData::installs_by_itself_toggled, d,
                   presenters::bind(weak, &UpdaterPresenter::installs_by_itself_toggled));
  return {};
}
