/*
 * Copies a recording's speakers into a row model, lets the sheet edit those rows, and on save
 * compares them with the recording to find what changed. The model is reached through the sheet in
 * the view, so edits do nothing once another sheet or none is open. Saving has two stages, writing
 * the names and rendering the transcript, and the sheet closes only when neither failed.
 */
#include "app/presenters/speakers.h"

#include <map>

#include <fmt/format.h>

#include "app/controller.h"
#include "core/strings.h"

SpeakerRow SpeakersPresenter::row(const speakers::Row& row) {
  return SpeakerRow{.evidence = q(row.evidence),
                    .label = q(row.label),
                    .name = q(row.name),
                    .detail = q(row.detail),
                    .status = q(row.status),
                    .tone = row.group,
                    .can_hear = row.longest.has_value(),
                    .confirmed = row.certain};
}

RowList* SpeakersPresenter::model() const {
  auto v = c.view.read();
  if (!v->screens.sheet) return nullptr;
  auto* s = std::get_if<Sheet::Speakers>(&v->screens.sheet->value);
  return s ? s->rows : nullptr;
}

// Works on a copy of the row, so the change counts only once set_row puts it back. Stops at the
// first row with the label; an unknown label changes nothing.
void SpeakersPresenter::edit_row(const QString& label, const std::function<void(SpeakerRow&)>& change) {
  RowList* rows = model();
  if (!rows) return;
  for (int i = 0; i < rows->count(); ++i) {
    SpeakerRow row = rows->row<SpeakerRow>(i);
    if (row.label != label) continue;
    change(row);
    rows->set_row(i, QVariant::fromValue(row));
    return;
  }
}

void SpeakersPresenter::show(const presenters::State& s, Globals& g) {
  PUT(g.find<SpeakersData>(), has_people, !s.view.screens.dictionary.entries.people.empty());
}

Result<> SpeakersPresenter::connect(Globals& g) {
  auto weak = self(this);
  using presenters::bind;
  SpeakersData* s = g.find<SpeakersData>();
  QObject::connect(s, &SpeakersData::rename, s, bind(weak, &SpeakersPresenter::rename));
  QObject::connect(s, &SpeakersData::toggle_confirmed, s, bind(weak, &SpeakersPresenter::toggle_confirmed));
  // close belongs to the base class, so the weak pointer is converted to that type first.
  QObject::connect(s, &SpeakersData::cancel, s, bind(std::weak_ptr<SheetPresenter>(weak), &SheetPresenter::close));
  QObject::connect(s, &SpeakersData::save, s, bind(weak, &SpeakersPresenter::save));
  QObject::connect(g.find<Note>(), &Note::edit_names, g.find<Note>(), bind(weak, &SpeakersPresenter::open_selected));
  return {};
}

// Gathers rows and title under one read of the view, and ends it before open_sheet writes there.
// An unknown id leaves the current sheet as it is.
void SpeakersPresenter::open(const std::string& id) {
  QVariantList rows;
  std::string title;
  {
    auto v = c.view.read();
    const Recording* r = v->find(id);
    if (!r) return;
    std::optional<library::Transcript> whole;
    const library::Transcript* t = recording::with_turns(*r, whole);
    for (const auto& line : speakers::rows(Recording::speakers(*r, t), t ? &t->turns : nullptr))
      rows.push_back(QVariant::fromValue(row(line)));
    title = Recording::title(*r);
  }
  SpeakersData* d = globals().find<SpeakersData>();
  PUT(d, title, q(title));
  d->rows->set(std::move(rows));
  PUT(d, saving, false);
  open_sheet(Sheet{Sheet::Speakers{id, d->rows}});
}

void SpeakersPresenter::open_selected() {
  std::optional<std::string> id = c.view.read()->selected;
  // The selection may name a recording that the view no longer finds.
  if (id && c.view.read()->find(*id)) open(*id);
}

// Takes the typed rows out of the model first, then compares them by label with the recording as
// it is now. Rows without a matching speaker are ignored, and speakers without a row stay
// unchanged.
void SpeakersPresenter::save() {
  std::string id;
  std::map<std::string, std::pair<std::string, bool>> typed;
  {
    auto v = c.view.read();
    if (!v->screens.sheet) return;
    auto* s = std::get_if<Sheet::Speakers>(&v->screens.sheet->value);
    if (!s || !s->rows) return;
    id = s->recording;
    for (int i = 0; i < s->rows->count(); ++i) {
      auto row = s->rows->row<SpeakerRow>(i);
      typed[row.label.toStdString()] = {row.name.toStdString(), row.confirmed};
    }
  }
  std::vector<speakers::Change> changes;
  std::filesystem::path folder;
  {
    auto v = c.view.read();
    const Recording* r = v->find(id);
    if (!r) return;
    folder = r->folder;
    for (const Speaker& s : Recording::speakers(*r)) {
      auto it = typed.find(s.label);
      if (it == typed.end()) continue;
      std::string name(strings::trim(it->second.first));
      bool ticked = it->second.second;
      bool has_name = s.name && !s.name->empty();
      // An emptied field removes a stored name whether or not the row is ticked. Any other typed
      // name needs the tick, and an unticked one is dropped.
      if (name.empty()) {
        if (has_name) changes.emplace_back(s.label, std::nullopt);
      } else if (!ticked) {
      } else if (has_name && name == *s.name) {
        // An unchanged name is written again only to confirm a guess. An explicit sure decides;
        // without it, source "voice" or confidence "high" counts as sure. So a ticked, unconfirmed
        // name with confidence "low" and another source is saved, while one with "high" is not.
        bool sure = s.sure ? *s.sure : ((s.source && *s.source == "voice") || (s.confidence && *s.confidence == "high"));
        if (!s.confirmed && !sure) changes.emplace_back(s.label, name);
      } else {
        changes.emplace_back(s.label, name);
      }
    }
  }
  std::optional<std::string> failed;
  // A successful save marks the recording as unrendered until a render succeeds, so a second press
  // of save retries the render even with no changes left.
  if (!changes.empty()) {
    if (auto saved = speakers::save(folder, changes); !saved)
      failed = fmt::format("Could not save the speakers: {:#}", saved.error());
    else
      unrendered_.insert(id);
  }
  // Names saved earlier whose render failed are rendered again, also
  // when no name changed since.
  if (!failed && unrendered_.contains(id)) {
    if (auto rendered = speakers::render(folder.parent_path(), {id}); !rendered)
      failed = fmt::format("Could not update the transcript: {:#}", rendered.error());
    else
      unrendered_.erase(id);
  }
  if (failed) {
    fmt::print(stderr, "{}\n", *failed);
    c.say(*failed);
  }
  // Reloads after a failure too, because the names may have been saved before the render failed.
  c.reload(id);
  if (failed) {
    // The sheet stays open with the names as typed, so nothing is lost.
    c.show();
    return;
  }
  close();
}

void SpeakersPresenter::rename(const QString& label, const QString& name) {
  edit_row(label, [&](SpeakerRow& r) { r.name = name, r.confirmed = true; });
}

void SpeakersPresenter::toggle_confirmed(const QString& label) {
  edit_row(label, [](SpeakerRow& r) { r.confirmed = !r.confirmed; });
}
