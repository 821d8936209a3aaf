/*
 * Asks before a recording or folder is deleted, then carries the deletion out. The ask methods
 * fill AlertData with the wording and open a sheet holding the recording's id or the folder's
 * name; that sheet is the only record of what was asked. confirm takes it out of the view's state,
 * redraws, and picks the deletion by the sheet's type. Both deletions do their disk work first and
 * stop with a message if its first step fails, before the selection or sidebar changes.
 */
#include "app/presenters/alert.h"

#include <fmt/format.h>

#include "app/controller.h"
#include "app/presenters/save_prefs.h"
#include "app/desktop_trash.h"
#include "app/model/filing.h"
#include "app/model/folder_page.h"
#include "app/model/folder_rules.h"
#include "app/model/library_list.h"

namespace {

void delete_recording(Controller& c, const std::string& id) {
  std::optional<Recording> r;
  std::optional<std::string> next;
  {
    auto v = c.view.read();
    const Recording* found = v->find(id);
    if (!found) return;
    // A copy, because the folder, title and source path are needed after the guard is released.
    r = Recording::clone(*found);
    if (c.snapshot) return;
    if (Recording::run_state(*r) == RunState::Processing) return;
    // The neighbour has to be found while the recording is still in the list; it is selected only
    // after the deletion.
    next = v->neighbour(id);
  }
  if (auto moved = desktop::move_to_trash(r->folder); !moved) {
    fmt::print(stderr, "Could not delete {}: {:#}\n", id, moved.error());
    c.say(fmt::format("Could not delete “{}”.", Recording::title(*r)));
    return;
  }
  // Done only once the move has succeeded, so a recording that could not be deleted does not get
  // its source skipped.
  if (r->meta.source_path) {
    Json list = prefs::skipped_with(c.view.read()->prefs, std::string(*r->meta.source_path));
    presenters::save_prefs(c, [&](Prefs& p) { p.set("skippedSources", std::move(list)); });
  }
  c.queue_changed(queue::Changed{{}, true});
  // The full reload in queue_changed settles the selection itself, so the neighbour is set after
  // it to have the last word.
  c.view.write()->selected = next;
  c.show();
}

void delete_folder(Controller& c, const std::string& name) {
  // Snapshot mode skips the changes to rules, recordings and preferences, but the view below still
  // leaves the folder.
  if (!c.snapshot) {
    // Rules for the folder go first: when folders.json cannot be read or
    // written, the folder stays as it is, rules, recordings and all.
    if (auto moved = folder_rules::move(c.library, name, std::nullopt); !moved) {
      fmt::print(stderr, "Could not delete the folder {}: {:#}\n", name, moved.error());
      c.say(fmt::format("Could not delete the folder “{}”: {:#}", name, moved.error()));
      return;
    }
    auto v = c.view.write();
    for (Recording& r : v->recordings) {
      if (!r.state->folder || *r.state->folder != name) continue;
      // A recording that cannot be taken out is reported and the loop goes on; the folder's name
      // is still removed from the preferences below.
      if (auto left = filing::follow_folder(r, std::nullopt); !left) {
        std::string line = fmt::format("Could not take {} out of {}: {:#}", r.meta.id, name, left.error());
        fmt::print(stderr, "{}\n", line);
        c.say(line);
      }
    }
    auto without = [&](const std::vector<std::string>& list) {
      Json out = Json::array();
      for (const auto& s : list)
        if (s != name) out.push_back(s);
      return out;
    };
    Json icons = Json::object();
    for (const auto& [k, icon] : v->prefs.folder_icons)
      if (k != name) icons[k] = icon;
    // The sidebar loses the name only once the preferences are written.
    presenters::save_prefs(c, v->prefs, [&](Prefs& p) {
      p.set("folders", without(p.folders));
      p.set("folderOrder", without(p.folder_order));
      p.set("folderIcons", std::move(icons));
    });
  }
  {
    // The earlier write guard ended with its block; taking a second one while it was held could
    // block for good.
    auto v = c.view.write();
    v->screens.edited_folder.reset();
    v->sidebar = library::Sidebar(library::Sidebar::All);
    v->settle_selection();
  }
  c.show();
}

}  // namespace

Result<> AlertPresenter::connect(Globals& g) {
  auto weak = self(this);
  using presenters::bind;
  AlertData* a = g.find<AlertData>();
  QObject::connect(a, &AlertData::cancel, a, bind(std::weak_ptr<SheetPresenter>(weak), &SheetPresenter::close));
  QObject::connect(a, &AlertData::confirm, a, bind(weak, &AlertPresenter::confirm));
  return {};
}

void AlertPresenter::ask_delete(const std::string& id) {
  {
    auto v = c.view.read();
    const Recording* r = v->find(id);
    // An unknown id opens no alert.
    if (!r) return;
    AlertData* a = globals().find<AlertData>();
    PUT(a, title, q(fmt::format("Delete “{}”?", Recording::title(*r))));
    std::string message = r->is_memo()
                              ? "Its audio, ideas and things to do go to the Trash, where you can put them back."
                              : "Its audio, transcript, summary and actions go to the Trash, where you can put them back.";
    // delete_recording keeps this promise by adding the source path to skippedSources.
    if (r->meta.source_path)
      message += " The original recording stays where it is and won't be processed again on its own.";
    PUT(a, message, q(message));
    PUT(a, confirm_label, QStringLiteral("Move to Trash"));
    PUT(a, destructive, true);
  }
  // Opened after the read guard is released, since opening a sheet changes the view's state.
  open_sheet(Sheet{Sheet::DeleteRecording{id}});
}

void AlertPresenter::ask_delete_folder(const std::string& name, std::size_t n) {
  AlertData* a = globals().find<AlertData>();
  PUT(a, title, q(folder_page::delete_title(name)));
  PUT(a, message, q(folder_page::delete_message(n)));
  PUT(a, confirm_label, QStringLiteral("Delete Folder"));
  PUT(a, destructive, true);
  open_sheet(Sheet{Sheet::DeleteFolder{name}});
}

void AlertPresenter::confirm() {
  // The alert closes before anything else happens; a second confirmation
  // then finds no sheet and does nothing.
  std::optional<Sheet> sheet;
  {
    auto v = c.view.write();
    sheet = std::move(v->screens.sheet);
    // Moving from an optional leaves it engaged with a moved-from value, so without the reset the
    // state would still hold a sheet.
    v->screens.sheet.reset();
  }
  c.show();
  if (!sheet) return;
  // A sheet of another type has been closed by now, and nothing is deleted.
  if (auto* d = std::get_if<Sheet::DeleteRecording>(&sheet->value))
    delete_recording(c, d->recording);
  else if (auto* f = std::get_if<Sheet::DeleteFolder>(&sheet->value))
    delete_folder(c, f->folder);
}

