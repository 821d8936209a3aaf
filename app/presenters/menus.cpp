#include "app/presenters/menus.h"

#include <unistd.h>

#include <cstdlib>

#include <QCoreApplication>
#include <fmt/format.h>

#include "app/controller.h"
#include "app/model/filing.h"
#include "app/model/user_state.h"
#include "app/presenters/calls.h"
#include "app/presenters/note.h"
#include "app/presenters/queue.h"
#include "app/presenters/sheets.h"
#include "app/presenters/updater.h"
#include "platform/desktop_open.h"

namespace fs = std::filesystem;

namespace {

// The rate as a plain decimal number without trailing zeros.
std::string rate_text(float rate) {
  std::string s = fmt::format("{:.3f}", rate);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

// A menu's write that failed: said on the error stream and in a toast that
// stays. True when it failed.
bool failed(Controller& c, const Result<>& saved) {
  if (saved) return false;
  std::string text = fmt::format("Could not save: {:#}", saved.error());
  fmt::print(stderr, "{}\n", text);
  c.say(text);
  return true;
}

}  // namespace

void MenuPresenter::show(const presenters::State& s, Globals& g) {
  record::RecorderState phase = s.calls.recorder->state();
  PUT(g.find<AppMenu>(), record_title, QString(phase == record::RecorderState::Recording ? "Stop and Process" : "Record"));
  PUT(g.find<AppMenu>(), record_enabled, phase == record::RecorderState::Idle || phase == record::RecorderState::Recording);

  using importers::Source;
  PUT(g.find<AppMenu>(), wispr_enabled, importers::is_available() && !s.importers.is_running(Source::Wispr));
  PUT(g.find<AppMenu>(), pocket_enabled, s.importers.pocket_key_stored() && !s.importers.is_running(Source::Pocket));

  const Recording* selected = s.view.selected ? s.view.find(*s.view.selected) : nullptr;
  const Player& player = s.note.player;
  bool play = selected && player.audio && player.recording == selected->meta.id;
  PUT(g.find<AppMenu>(), play_enabled, play);
  PUT(g.find<AppMenu>(), playing, play && player.playing);
  PUT(g.find<AppMenu>(), speed_title, q("Speed " + rate_text(player.rate) + "×"));
  bool memo = selected && selected->is_memo();
  RunState state = selected ? Recording::run_state(*selected) : RunState::Waiting;
  PUT(g.find<AppMenu>(), move_title, q(row_menu::move_title(memo)));
  PUT(g.find<AppMenu>(), move_enabled, selected && state == RunState::Done);
  PUT(g.find<AppMenu>(), speakers_enabled, selected && !memo && selected->transcript.has_value());
  PUT(g.find<AppMenu>(), finder_enabled, selected != nullptr);
  PUT(g.find<AppMenu>(), delete_title, q(row_menu::delete_title(memo)));
  PUT(g.find<AppMenu>(), delete_enabled, selected && state != RunState::Processing);
  PUT(g.find<AppMenu>(), acknowledgements_enabled, app_menu::acknowledgements().has_value());

  if (!c.snapshot)
    QTimer::singleShot(50, presenters::bind(self(&c.presenter<UpdaterPresenter>()), &UpdaterPresenter::keep_update_item));
}

queue::Changed MenuPresenter::process_now(const std::string& id) { return c.presenter<QueuePresenter>().process_now(id); }

void MenuPresenter::row_menu_picked(const std::string& id, const std::string& key) {
  fs::path folder;
  {
    auto v = c.view.read();
    const Recording* r = v->find(id);
    if (!r) return;
    folder = r->folder;
  }
  bool snap = c.snapshot;
  if (key == "kind=memo" || key == "kind=conversation") {
    c.view.write()->selected = id;
    menu_picked("kind", key.substr(5));
  } else if (key == "none") {
    c.view.write()->selected = id;
    menu_picked("folder", "none");
  } else if (key.starts_with("folder=")) {
    c.view.write()->selected = id;
    menu_picked("folder", key);
  } else if (key == "now") {
    if (!snap) c.queue_changed(process_now(id));
  } else if (key == "finder") {
    if (!snap) (void)platform::reveal(folder.string());
  } else if (key == "delete") {
    c.presenter<SheetsPresenter>().ask_delete(id);
  } else if (key == "speakers") {
    c.presenter<SheetsPresenter>().open_speakers(id);
  } else if (key == "reviewed" || key == "unreviewed") {
    if (snap) return;
    Result<> saved;
    {
      auto v = c.view.write();
      Recording* r = v->find(id);
      if (!r) return;
      saved = state_file::set_reviewed(*r, key == "reviewed");
    }
    failed(c, saved);
    c.show();
  }
}

void MenuPresenter::menu_item_picked(const std::string& id) {
  std::optional<std::string> selected = c.view.read()->selected;
  if (id == "quit") {
    QCoreApplication::quit();
  } else if (id == "delete") {
    if (selected) c.presenter<SheetsPresenter>().ask_delete(*selected);
  } else if (id == "speakers") {
    if (selected) c.presenter<SheetsPresenter>().open_speakers(*selected);
  } else if (id == "move") {
    if (!selected) return;
    bool memo = false;
    {
      auto v = c.view.read();
      const Recording* r = v->find(*selected);
      memo = r && r->is_memo();
    }
    row_menu_picked(*selected, memo ? "kind=conversation" : "kind=memo");
  } else if (id == "finder") {
    if (selected) row_menu_picked(*selected, "finder");
  } else if (id == "play") {
    c.presenter<NotePresenter>().toggle_play();
  } else if (id == "add") {
    c.presenter<SheetsPresenter>().open_add();
  } else if (id == "speed") {
    c.presenter<NotePresenter>().cycle_rate();
  } else if (id == "back" || id == "forward") {
    c.presenter<NotePresenter>().skip(id == "back" ? -5 : 5);
    c.show_only<MenuPresenter>();
  } else if (id == "updates") {
    c.presenter<UpdaterPresenter>().check_for_updates();
  } else if (id == "acknowledgements") {
    if (auto file = app_menu::acknowledgements()) (void)platform::open(file->string());
  } else if (id == "record") {
    if (c.calls.read()->recorder->state() == record::RecorderState::Recording)
      c.presenter<CallsPresenter>().stop();
    else
      c.presenter<CallsPresenter>().record();
  } else if (auto source = id.starts_with("import:") ? importers::from_word(id.substr(7)) : std::nullopt) {
    c.importers.write()->run(*source, c.library);
    c.show_only<MenuPresenter>();
  } else {
    menu_item_pending(id);
  }
}

void MenuPresenter::menu_picked(const std::string& menu, const std::string& value) {
  std::optional<std::string> id = c.view.read()->selected;
  if (!id || !c.view.read()->find(*id)) return;
  Result<> written;
  auto saved = [&](Result<> r) { written = std::move(r); };
  if (menu == "kind" && (value == "memo" || value == "conversation")) {
    bool to_memo = value == "memo";
    std::optional<std::string> next = c.view.read()->neighbour(*id);
    {
      auto v = c.view.write();
      Recording* r = v->find(*id);
      if (!r || !filing::can_move(*r, to_memo)) return;
      if (c.snapshot)
        r->meta.kind = value;
      else
        saved(filing::move_kind(*r, to_memo));
    }
    if (!c.snapshot) {
      c.reload(*id);
      c.queue_changed(queue::Changed{{}, false});
    }
    {
      auto v = c.view.write();
      bool listed = false;
      for (const Recording* r : library::listed(v->recordings, v->sidebar, v->search))
        if (r->meta.id == *id) listed = true;
      if (!listed) {
        v->selected = next;
        v->settle_selection();
      }
    }
  } else if (menu == "folder") {
    auto v = c.view.write();
    Recording* r = v->find(*id);
    std::optional<std::string> folder;
    if (value.starts_with("folder=")) {
      // Only a folder the library has: never a path, never a new folder.
      folder = value.substr(7);
      auto known = library::folders(v->recordings, v->prefs.folders, v->prefs.folder_order);
      if (std::find(known.begin(), known.end(), *folder) == known.end()) return;
    }
    if (c.snapshot)
      r->state.folder = folder;
    else
      saved(filing::set_folder(*r, folder));
  } else if (menu == "calendar" && value == "none") {
    auto v = c.view.write();
    Recording* r = v->find(*id);
    if (c.snapshot)
      r->calendar = CalendarLink{};
    else
      saved(filing::set_no_event(*r));
  } else {
    return;
  }
  failed(c, written);
  c.show();
}

namespace app_menu {

std::optional<fs::path> acknowledgements() {
  auto prefix = platform::installed_prefix();
  if (!prefix) return std::nullopt;
  std::error_code ec;
  fs::path file = *prefix / "share" / "kavro" / "acknowledgements.txt";
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  return file;
}

}  // namespace app_menu

namespace row_menu {

MenuEntry entry(const QString& key, const QString& title) { return MenuEntry{key, QString(), title, false}; }

std::string move_title(bool memo) { return memo ? "Move to Conversations" : "Move to Memos"; }

std::string delete_title(bool memo) { return memo ? "Delete Memo…" : "Delete Conversation…"; }

QVariantList entries(const Recording& r) {
  QVariantList out;
  bool memo = r.is_memo();
  RunState state = Recording::run_state(r);
  if (!memo && r.transcript) out.push_back(QVariant::fromValue(entry("speakers", "Confirm Speakers…")));
  if (!memo) {
    bool unsure = Recording::unsure_speakers(r) > 0;
    bool reviewed = r.state.reviewed.has_value();
    if (state == RunState::Done && unsure && !reviewed)
      out.push_back(QVariant::fromValue(entry("reviewed", "Mark as Reviewed")));
    else if (reviewed && unsure)
      out.push_back(QVariant::fromValue(entry("unreviewed", "Back to Review")));
  }
  out.push_back(QVariant::fromValue(entry("finder", "Show in Files")));
  if (state == RunState::Waiting) out.push_back(QVariant::fromValue(entry("now", "Process Now")));
  return out;
}

QVariantList folders(const Recording& r, const view::State& state) {
  QVariantList out;
  for (const auto& name : library::folders(state.recordings, state.prefs.folders, state.prefs.folder_order)) {
    bool here = r.state.folder && *r.state.folder == name;
    out.push_back(QVariant::fromValue(entry(q("folder=" + name), q((here ? "✓ " : "") + name))));
  }
  if (r.state.folder) out.push_back(QVariant::fromValue(entry("none", "No Folder")));
  return out;
}

MenuEntry kind(const Recording& r) {
  bool done = Recording::run_state(r) == RunState::Done;
  if (r.is_memo()) return entry(done ? "kind=conversation" : "", q(move_title(true)));
  return entry(done ? "kind=memo" : "", q(move_title(false)));
}

MenuEntry delete_entry(const Recording& r) {
  bool processing = Recording::run_state(r) == RunState::Processing;
  return entry(processing ? "" : "delete", q(delete_title(r.is_memo())));
}

}  // namespace row_menu

Result<> MenuPresenter::connect(Globals& g) {
  auto weak = self(this);
  AppMenu* a = g.find<AppMenu>();
  QObject::connect(a, &AppMenu::picked, a, presenters::bind(weak, &MenuPresenter::picked));

  // The row menu asks for one recording's entries while it opens.
  RowMenu* m = g.find<RowMenu>();
  auto with = [weak](auto answer, auto none) {
    return [weak, answer, none](const QString& id) {
      auto p = weak.lock();
      if (!p) return none();
      auto v = p->c.view.read();
      const Recording* r = v->find(id.toStdString());
      return r ? answer(*r, *v) : none();
    };
  };
  m->on_kind = with([](const Recording& r, const view::State&) { return QVariant::fromValue(row_menu::kind(r)); },
                    [] { return QVariant::fromValue(row_menu::entry("", q(row_menu::move_title(false)))); });
  m->on_folders = with([](const Recording& r, const view::State& v) { return row_menu::folders(r, v); },
                       [] { return QVariantList(); });
  m->on_entries = with([](const Recording& r, const view::State&) { return row_menu::entries(r); },
                       [] { return QVariantList(); });
  m->on_delete_entry =
      with([](const Recording& r, const view::State&) { return QVariant::fromValue(row_menu::delete_entry(r)); },
           [] { return QVariant::fromValue(row_menu::entry("", q(row_menu::delete_title(false)))); });
  QObject::connect(m, &RowMenu::picked, m, presenters::bind(weak, &MenuPresenter::row_menu_picked));

  // The note header's kind and folder menus (and the calendar pop-over's).
  Note* n = TRY(presenters::global<Note>(g));
  QObject::connect(n, &Note::menu_picked, n, presenters::bind(weak, &MenuPresenter::menu_picked));
  return {};
}

void MenuPresenter::picked(const std::string& id) {
  QTimer::singleShot(0, [call = presenters::bind(self(this), &MenuPresenter::menu_item_picked), id = q(id)] {
    call(id);
  });
}
