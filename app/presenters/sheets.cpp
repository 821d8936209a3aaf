#include "app/presenters/sheets.h"

#include <cstdlib>
#include <map>

#include <QFile>
#include <fmt/format.h>

#include "app/controller.h"
#include "app/desktop_trash.h"
#include "app/model/filing.h"
#include "app/model/folder_rules.h"
#include "app/model/library_list.h"
#include "app/add_view.h"
#include "app/presenters/models.h"
#include "core/strings.h"
#include "core/unicode.h"

namespace sheets {

SpeakerRow speaker_row(const speakers::Row& row) {
  SpeakerRow r;
  r.evidence = q(row.evidence);
  r.label = q(row.label);
  r.name = q(row.name);
  r.detail = q(row.detail);
  r.status = q(row.status);
  r.tone = row.group;
  r.can_hear = row.longest.has_value();
  r.confirmed = row.certain;
  return r;
}

namespace {

// The open speakers sheet's model, or null.
RowList* speakers_model(Controller& c) {
  auto v = c.view.read();
  if (!v->screens.sheet) return nullptr;
  auto* s = std::get_if<Sheet::Speakers>(&v->screens.sheet->value);
  return s ? s->rows : nullptr;
}

void edit_row(Controller& c, const QString& label, const std::function<void(SpeakerRow&)>& change) {
  RowList* model = speakers_model(c);
  if (!model) return;
  for (int i = 0; i < model->count(); ++i) {
    SpeakerRow row = model->row<SpeakerRow>(i);
    if (row.label != label) continue;
    change(row);
    model->set_row(i, QVariant::fromValue(row));
    return;
  }
}

void delete_recording(Controller& c, const std::string& id) {
  std::optional<Recording> r;
  std::optional<std::string> next;
  {
    auto v = c.view.read();
    const Recording* found = v->find(id);
    if (!found) return;
    r = Recording::clone(*found);
    if (c.snapshot) return;
    if (Recording::run_state(*r) == RunState::Processing) return;
    next = v->neighbour(id);
  }
  if (auto moved = desktop::move_to_trash(r->folder); !moved) {
    fmt::print(stderr, "Could not delete {}: {:#}\n", id, moved.error());
    c.say(fmt::format("Could not delete “{}”.", Recording::title(*r)));
    return;
  }
  if (r->meta.source_path) {
    auto v = c.view.write();
    auto set = queue::skipped(v->prefs);
    set.insert(*r->meta.source_path);
    Json list = Json::array();
    for (const auto& s : set) list.push_back(s);
    v->prefs.set("skippedSources", std::move(list));
    v->prefs.save();
  }
  c.queue_changed(queue::Changed{{}, true});
  c.view.write()->selected = next;
  c.show();
}

void delete_folder(Controller& c, const std::string& name) {
  if (!c.snapshot) {
    // Rules for the folder go first: when folders.json cannot be read or
    // written, the folder stays as it is, rules, recordings and all.
    if (auto moved = folder_rules::move(c.library, name, std::nullopt); !moved) {
      fmt::print(stderr, "Could not delete the folder {}: {:#}\n", name, moved.error());
      c.say(fmt::format("Could not delete the folder “{}”: {:#}", name, moved.error()));
      return;
    }
    std::vector<std::string> ids;
    {
      auto v = c.view.read();
      for (const auto& r : v->recordings)
        if (r.state.folder && *r.state.folder == name) ids.push_back(r.meta.id);
    }
    for (const auto& id : ids) {
      auto v = c.view.write();
      Recording* r = v->find(id);
      if (!r) continue;
      if (auto left = filing::follow_folder(*r, std::nullopt); !left)
        fmt::print(stderr, "Could not take {} out of {}: {:#}\n", id, name, left.error());
    }
    {
      auto v = c.view.write();
      auto without = [&](std::vector<std::string> list) {
        Json out = Json::array();
        for (auto& s : list)
          if (s != name) out.push_back(s);
        return out;
      };
      v->prefs.set("folders", without(v->prefs.folders));
      v->prefs.set("folderOrder", without(v->prefs.folder_order));
      Json icons = Json::object();
      for (const auto& [k, icon] : v->prefs.folder_icons)
        if (k != name) icons[k] = icon;
      v->prefs.set("folderIcons", std::move(icons));
      v->prefs.save();
    }
  }
  {
    auto v = c.view.write();
    v->screens.edited_folder.reset();
    v->sidebar = library::Sidebar(library::Sidebar::All);
    v->settle_selection();
  }
  c.show();
}

}  // namespace

bool step(Controller& c, std::string_view word, std::string_view argument) {
  SheetsPresenter& sheet = c.presenter<SheetsPresenter>();
  std::optional<std::string> selected = c.view.read()->selected;
  if (word == "add") {
    sheet.open_add();
  } else if (word == "close") {
    sheet.close_sheet();
  } else if (word == "delete") {
    if (selected) sheet.ask_delete(*selected);
  } else if (word == "speakers") {
    if (selected) sheet.open_speakers(*selected);
  } else if (word == "confirm") {
    auto eq = argument.find('=');
    if (!selected || eq == std::string_view::npos) return true;
    sheet.open_speakers(*selected);
    QString label = q(std::string(argument.substr(0, eq)));
    QString name = q(std::string(argument.substr(eq + 1)));
    edit_row(c, label, [&](SpeakerRow& r) { r.name = name, r.confirmed = true; });
    sheet.save_speakers();
  } else if (word == "models") {
    c.presenter<ModelsPresenter>().show_forced();
  } else if (word == "reprocess") {
    if (!argument.empty())
      sheet.open_reprocess(std::string(argument));
    else if (selected)
      sheet.open_reprocess(*selected);
  } else {
    return false;
  }
  return true;
}

}  // namespace sheets

void SheetsPresenter::close_sheet() {
  c.view.write()->screens.sheet.reset();
  c.show();
}

void SheetsPresenter::ask_delete(const std::string& id) {
  {
    auto v = c.view.read();
    const Recording* r = v->find(id);
    if (!r) return;
    PUT(c.g().find<AlertData>(), title, q(fmt::format("Delete “{}”?", Recording::title(*r))));
    std::string message = r->is_memo()
                              ? "Its audio, ideas and things to do go to the Trash, where you can put them back."
                              : "Its audio, transcript, summary and actions go to the Trash, where you can put them back.";
    if (r->meta.source_path)
      message += " The original recording stays where it is and won't be processed again on its own.";
    PUT(c.g().find<AlertData>(), message, q(message));
    PUT(c.g().find<AlertData>(), confirm_label, QStringLiteral("Move to Trash"));
    PUT(c.g().find<AlertData>(), destructive, true);
  }
  c.view.write()->screens.sheet = Sheet{Sheet::DeleteRecording{id}};
  c.show();
}

void SheetsPresenter::confirm() {
  // The alert closes before anything else happens; a second confirmation
  // then finds no sheet and does nothing.
  std::optional<Sheet> sheet;
  {
    auto v = c.view.write();
    sheet = std::move(v->screens.sheet);
    v->screens.sheet.reset();
  }
  c.show();
  if (!sheet) return;
  if (auto* d = std::get_if<Sheet::DeleteRecording>(&sheet->value))
    sheets::delete_recording(c, d->recording);
  else if (auto* f = std::get_if<Sheet::DeleteFolder>(&sheet->value))
    sheets::delete_folder(c, f->folder);
}

void SheetsPresenter::open_speakers(const std::string& id) {
  QVariantList rows;
  std::string title;
  {
    auto v = c.view.read();
    const Recording* r = v->find(id);
    if (!r) return;
    for (const auto& row : speakers::rows(Recording::speakers(*r), r->transcript ? &r->transcript->turns : nullptr))
      rows.push_back(QVariant::fromValue(sheets::speaker_row(row)));
    title = Recording::title(*r);
  }
  PUT(c.g().find<SpeakersData>(), title, q(title));
  c.g().find<SpeakersData>()->rows->set(std::move(rows));
  PUT(c.g().find<SpeakersData>(), saving, false);
  c.view.write()->screens.sheet = Sheet{Sheet::Speakers{id, c.g().find<SpeakersData>()->rows}};
  c.show();
}

void SheetsPresenter::save_speakers() {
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
      if (name.empty()) {
        if (has_name) changes.emplace_back(s.label, std::nullopt);
      } else if (!ticked) {
      } else if (has_name && name == *s.name) {
        bool sure = s.sure ? *s.sure : ((s.source && *s.source == "voice") || (s.confidence && *s.confidence == "high"));
        if (!s.confirmed && !sure) changes.emplace_back(s.label, name);
      } else {
        changes.emplace_back(s.label, name);
      }
    }
  }
  bool failed = false;
  if (!changes.empty()) {
    auto saved = speakers::save(folder, changes);
    if (saved) saved = speakers::render(folder.parent_path(), {id});
    if (!saved) {
      failed = true;
      fmt::print(stderr, "Could not save the speakers: {:#}\n", saved.error());
      c.say(fmt::format("Could not save the speakers: {:#}", saved.error()));
    }
  }
  c.reload(id);
  if (failed) {
    // The sheet stays open with the names as typed, so nothing is lost.
    c.show();
    return;
  }
  c.view.write()->screens.sheet.reset();
  c.show();
}

void SheetsPresenter::show(const presenters::State& s, Globals& g) {
  const std::optional<Sheet>& sheet = s.view.screens.sheet;
  PUT(g.find<Sheets>(), current, sheet ? q(std::string(sheet->key())) : QString());
  PUT(g.find<SpeakersData>(), has_people, !s.view.screens.dictionary.people.empty());
  if (!sheet) return;
  if (auto* r = std::get_if<Sheet::Reprocess>(&sheet->value)) {
    if (s.view.find(r->recording)) show_reprocess(s, g);
  } else if (std::holds_alternative<Sheet::Add>(sheet->value)) {
    show_add(s, g);
  }
}

Result<> SheetsPresenter::connect(Globals& g) {
  auto weak = self(this);
  using presenters::bind;
  SpeakersData* s = g.find<SpeakersData>();
  AlertData* a = g.find<AlertData>();
  QObject::connect(s, &SpeakersData::rename, s, bind(weak, &SheetsPresenter::rename_speaker));
  QObject::connect(s, &SpeakersData::toggle_confirmed, s, bind(weak, &SheetsPresenter::toggle_confirmed));
  QObject::connect(s, &SpeakersData::cancel, s, bind(weak, &SheetsPresenter::close_sheet));
  QObject::connect(s, &SpeakersData::save, s, bind(weak, &SheetsPresenter::save_speakers));
  QObject::connect(a, &AlertData::cancel, a, bind(weak, &SheetsPresenter::close_sheet));
  QObject::connect(a, &AlertData::confirm, a, bind(weak, &SheetsPresenter::confirm));
  QObject::connect(g.find<App>(), &App::add_recording, g.find<App>(), bind(weak, &SheetsPresenter::open_add));
  connect_add(g);
  connect_reprocess(g);
  return {};
}

void SheetsPresenter::rename_speaker(const QString& label, const QString& name) {
  sheets::edit_row(c, label, [&](SpeakerRow& r) { r.name = name, r.confirmed = true; });
}

void SheetsPresenter::toggle_confirmed(const QString& label) {
  sheets::edit_row(c, label, [](SpeakerRow& r) { r.confirmed = !r.confirmed; });
}
