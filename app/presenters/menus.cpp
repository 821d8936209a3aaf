/*
 * Turns choices from the menu bar, a recording's row menu, the note header and the tray into a
 * Pick, and runs the handler registered for its id. The signals wired in connect reach choose,
 * which asks the shared Table; the handlers here mostly end in file or set_reviewed, which change
 * the view or the stored state and then refresh. The row_menu functions build the entries whose
 * keys come back later as ids, so a key changed there must change in connect's registrations too.
 * On each refresh show works out the menu bar's titles and enabled flags again from the state.
 */
#include "app/presenters/menus.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include <QCoreApplication>
#include <fmt/format.h>

#include "app/controller.h"
#include "app/model/filing.h"
#include "app/model/user_state.h"
#include "app/presenters/updater.h"
#include "platform/audio/audio.h"
#include "app/show_in_files.h"
#include "platform/desktop_open.h"

namespace fs = std::filesystem;

namespace {

// The rate as a plain decimal number without trailing zeros.
std::string rate_text(float rate) {
  std::string s = fmt::format("{:.3f}", rate);
  while (!s.empty() && s.back() == '0') s.pop_back();
  // Three fixed decimals guarantee a point that stops the loop, so 10 goes from "10.000" to "10."
  // and then "10", never "1"; 1.25 ends as "1.25".
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

// A menu's write that failed: said on the error stream and in a toast that
// stays. True when it failed.
bool failed(Controller& c, const Result<>& saved) {
  // A default Result counts as success, so callers may pass one that no write has filled.
  if (saved) return false;
  std::string text = fmt::format("Could not save: {:#}", saved.error());
  fmt::print(stderr, "{}\n", text);
  c.say(text);
  return true;
}

}  // namespace

void MenuPresenter::show(const presenters::State& s, Globals& g) {
  // Read once so that title and enabled flag agree; in a phase other than Idle or Recording the
  // item says "Record" and is disabled.
  record::RecorderState phase = s.calls.recorder->state();
  PUT(g.find<AppMenu>(), record_title, QString(phase == record::RecorderState::Recording ? "Stop and Process" : "Record"));
  PUT(g.find<AppMenu>(), record_enabled, phase == record::RecorderState::Idle || phase == record::RecorderState::Recording);

  using importers::Source;
  PUT(g.find<AppMenu>(), wispr_enabled, importers::is_available() && !s.importers.is_running(Source::Wispr));
  // The secret store is first asked once the window has drawn: a keyring
  // that answers slowly never holds the first frame back.
  const bool pocket = !c.library_read.note_after_frame && s.importers.pocket_key_stored();
  PUT(g.find<AppMenu>(), pocket_enabled, pocket && !s.importers.is_running(Source::Pocket));

  const Recording* selected = s.view.selected ? s.view.find(*s.view.selected) : nullptr;
  const Player& player = s.note.player;
  // The player may still hold another recording's audio, so its id must match the selection before
  // playing is offered. While playback is held the item is disabled and play_held is set instead.
  bool play = selected && player.audio && player.recording == selected->meta.id;
  bool held = play && audio::playback_held();
  PUT(g.find<AppMenu>(), play_enabled, play && !held);
  PUT(g.find<AppMenu>(), play_held, held);
  PUT(g.find<AppMenu>(), playing, play && player.playing);
  PUT(g.find<AppMenu>(), speed_title, q("Speed " + rate_text(player.rate) + "×"));
  bool memo = selected && selected->is_memo();
  // Waiting stands in when nothing is selected. It is not Processing, so delete_enabled still
  // needs its own test of the selection.
  RunState state = selected ? Recording::run_state(*selected) : RunState::Waiting;
  PUT(g.find<AppMenu>(), move_title, q(row_menu::move_title(memo)));
  PUT(g.find<AppMenu>(), move_enabled, selected && state == RunState::Done);
  PUT(g.find<AppMenu>(), speakers_enabled, selected && !memo && selected->transcript.has_value());
  PUT(g.find<AppMenu>(), finder_enabled, selected != nullptr);
  PUT(g.find<AppMenu>(), delete_title, q(row_menu::delete_title(memo)));
  PUT(g.find<AppMenu>(), delete_enabled, selected && state != RunState::Processing);
  PUT(g.find<AppMenu>(), acknowledgements_enabled, app_menu::acknowledgements().has_value());

  // The updater's turn comes 50 ms later, after this refresh has returned; a snapshot skips it.
  if (!c.snapshot)
    QTimer::singleShot(50, presenters::bind(self(&updater_), &UpdaterPresenter::keep_update_item));
}

void MenuPresenter::row_menu_picked(const std::string& id, const std::string& key) {
  // The recording may have gone while its menu was open. This read of the view ends with the
  // condition, before the handler asks to write to it.
  if (!c.view.read()->find(id)) return;
  choose(menus::Menu::Row, {key, id});
}

void MenuPresenter::menu_item_picked(const std::string& id) {
  // Copied out so that the view is not held while the handler runs.
  std::optional<std::string> selected = c.view.read()->selected;
  choose(menus::Menu::App, {id, selected});
}

void MenuPresenter::menu_picked(const std::string& menu, const std::string& value) {
  std::optional<std::string> selected = c.view.read()->selected;
  // "folder" with "folder=Work" becomes "folder:folder=Work", which the prefix "folder:folder="
  // answers.
  choose(menus::Menu::Note, {menu + ":" + value, selected});
}

void MenuPresenter::choose(menus::Menu menu, const menus::Pick& pick) {
  if (!c.menus().pick(menu, pick)) fmt::print(stderr, "no handler for the menu item {}\n", pick.id);
}

void MenuPresenter::set_reviewed(const std::string& id, bool reviewed) {
  if (c.snapshot) return;
  Result<> saved;
  {
    // Write access lasts only for this block, so the view is free again when the toast and the
    // refresh follow.
    auto v = c.view.write();
    Recording* r = v->find(id);
    if (!r) return;
    saved = state_file::set_reviewed(*r, reviewed);
  }
  failed(c, saved);
  c.show();
}

void MenuPresenter::file(const std::string& menu, const std::string& value) {
  std::optional<std::string> id = c.view.read()->selected;
  if (!id || !c.view.read()->find(*id)) return;
  // Stays a success unless a branch below writes to disk. With a snapshot the branches change only
  // the copy in memory and never call saved.
  Result<> written;
  auto saved = [&](Result<> r) { written = std::move(r); };
  if (menu == "kind" && (value == "memo" || value == "conversation")) {
    bool to_memo = value == "memo";
    // Asked before the move, while the recording still has its place in the list; afterwards it
    // may no longer be listed and would have no neighbour to offer.
    std::optional<std::string> next = c.view.read()->neighbour(*id);
    {
      auto v = c.view.write();
      Recording* r = v->find(*id);
      // Looked up again because the view was free since the check above; a refused move returns
      // with the selection untouched.
      if (!r || !filing::can_move(*r, to_memo)) return;
      if (c.snapshot)
        r->meta.kind = value;
      else
        saved(filing::move_kind(*r, to_memo));
    }
    // Runs after the write block has closed. With a snapshot nothing on disk changed, so there is
    // nothing to reload and no queue to tell.
    if (!c.snapshot) {
      c.reload(*id);
      c.queue_changed(queue::Changed{{}, false});
    }
    {
      // The moved recording may no longer match the sidebar choice or the search, as when a memo
      // becomes a conversation in a list of memos. Then the neighbour found earlier takes the
      // selection; otherwise the recording stays selected.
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
    // Stays empty for "none", which takes the recording out of its folder.
    std::optional<std::string> folder;
    if (value.starts_with("folder=")) {
      // Only a folder the library has: never a path, never a new folder.
      folder = value.substr(7);
      // Checked under the same write access that stores the folder, so the list cannot change in
      // between. An unknown name returns with nothing stored and no refresh.
      auto known = library::folders(v->recordings, v->prefs.folders, v->prefs.folder_order);
      if (std::find(known.begin(), known.end(), *folder) == known.end()) return;
    }
    if (c.snapshot)
      r->state.edit().folder = folder;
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
    // An unknown menu or value changed nothing, so the refresh below is skipped.
    return;
  }
  failed(c, written);
  c.show();
}

namespace menus {

Result<> Table::add(Menu menu, std::vector<Entry> entries) {
  // All entries are checked before the first is stored, so a refused batch leaves the table as it
  // was. An id clashes only within the same menu and the same kind of match: "none" may serve two
  // menus, and one text may be both a whole id and a prefix.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    auto taken = [&](const Entry& e) { return e.id == entries[i].id && e.match == entries[i].match; };
    // Looks only at the entries before this one, so that an entry is not taken for its own
    // duplicate.
    bool twice = std::any_of(entries.begin(), entries.begin() + i, taken);
    for (const Row& r : rows_) twice = twice || (r.menu == menu && taken(r.entry));
    if (twice) return Error::msg("the menu id {} is registered twice", entries[i].id);
  }
  for (Entry& e : entries) rows_.push_back({menu, std::move(e)});
  return {};
}

bool Table::pick(Menu menu, const Pick& pick) const {
  // A whole match ends the search at once, even after a prefix was found. Among prefixes the
  // longer wins: with "a" and "a=" registered, "a=1" goes to "a=". Two matching prefixes of equal
  // length would be the same text, which add refuses, so the order of registration never decides.
  const Entry* found = nullptr;
  for (const Row& r : rows_) {
    if (r.menu != menu) continue;
    const Entry& e = r.entry;
    if (e.match == Entry::Whole && e.id == pick.id) {
      found = &e;
      break;
    }
    if (e.match == Entry::Prefix && pick.id.starts_with(e.id) && (!found || e.id.size() > found->id.size()))
      found = &e;
  }
  if (!found) return false;
  // A copy: the handler may register or run others.
  Handler run = found->run;
  run(pick);
  // Means a handler was found, not that it did anything: one made by on returns quietly when its
  // presenter is gone or the recording it needs is absent.
  return true;
}

void Table::drop_from(std::size_t n) {
  // A count at or past the end drops nothing.
  if (n < rows_.size()) rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(n), rows_.end());
}

std::vector<std::string> Table::ids(Menu menu) const {
  std::vector<std::string> out;
  for (const Row& r : rows_)
    if (r.menu == menu) out.push_back(r.entry.id);
  return out;
}

}  // namespace menus

namespace app_menu {

std::optional<fs::path> acknowledgements() {
  auto prefix = platform::installed_prefix();
  if (!prefix) return std::nullopt;
  // Taking the error code keeps a failed file check from throwing; it then reads as no file, and
  // the menu item is disabled.
  std::error_code ec;
  fs::path file = *prefix / "share" / "kavro" / "acknowledgements.txt";
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  return file;
}

}  // namespace app_menu

namespace row_menu {

MenuEntry entry(const QString& key, const QString& title) { return MenuEntry{.key = key, .title = title}; }

// The title names the destination, so a memo offers Conversations.
std::string move_title(bool memo) { return memo ? "Move to Conversations" : "Move to Memos"; }

std::string delete_title(bool memo) { return memo ? "Delete Memo…" : "Delete Conversation…"; }

QVariantList entries(const Recording& r) {
  QVariantList out;
  bool memo = r.is_memo();
  RunState state = Recording::run_state(r);
  if (!memo && r.transcript) out.push_back(QVariant::fromValue(entry("speakers", "Confirm Speakers…")));
  if (!memo) {
    // Both review entries need at least one unsure speaker. Marking also needs a Done run and no
    // review yet, while going back is offered in whatever state the run is.
    bool unsure = Recording::unsure_speakers(r) > 0;
    bool reviewed = r.state->reviewed.has_value();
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
    // The check mark goes into the title only; the key stays "folder=" and the bare name, which
    // file compares with the library's folders.
    bool here = r.state->folder && *r.state->folder == name;
    out.push_back(QVariant::fromValue(entry(q("folder=" + name), q((here ? "✓ " : "") + name))));
  }
  if (r.state->folder) out.push_back(QVariant::fromValue(entry("none", "No Folder")));
  return out;
}

MenuEntry kind(const Recording& r) {
  // Only a Done recording gets a key that the move handlers answer to; before that the entry still
  // carries its title.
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
  using menus::Entry;
  using menus::Menu;
  using menus::on;
  using menus::Pick;
  // Handlers and slots hold the presenter weakly, so one that outlives it does nothing instead of
  // reaching a dead object.
  auto weak = self(this);
  AppMenu* a = g.find<AppMenu>();
  QObject::connect(a, &AppMenu::picked, a, presenters::bind(weak, &MenuPresenter::picked));
  // Lets a menu bar item reuse the row menu's handler for the selected recording; with no
  // selection, on does not call it.
  auto row = [](std::string key) {
    return [key](MenuPresenter& m, const std::string& id) { m.row_menu_picked(id, key); };
  };
  TRY(menus().add(Menu::App, {
      {"quit", [](const Pick&) { QCoreApplication::quit(); }},
      {"move", on(weak, [](MenuPresenter& m, const std::string& id) {
         bool memo = false;
         {
           // The view is read in its own block because row_menu_picked reads it again and its
           // handler then writes to it. A recording not found leaves memo false, and
           // row_menu_picked then drops the choice.
           auto v = m.c.view.read();
           const Recording* r = v->find(id);
           memo = r && r->is_memo();
         }
         m.row_menu_picked(id, memo ? "kind=conversation" : "kind=memo");
       })},
      {"finder", on(weak, row("finder"))},
      {"acknowledgements", [](const Pick&) {
         if (auto file = app_menu::acknowledgements()) (void)platform::open(file->string());
       }},
  }));

  // The row menu's filing keys select the row's recording first, then file
  // it as the note header's menus do.
  auto select_then = [](std::string menu, std::optional<std::string> value) {
    return [menu, value](MenuPresenter& m, const Pick& p) {
      // The recording is read unchecked because row_menu_picked always fills it in. Write access
      // ends with this statement, before file asks for its own.
      m.c.view.write()->selected = *p.recording;
      m.file(menu, value.value_or(p.id));
    };
  };
  TRY(menus().add(Menu::Row, {
      {"kind=memo", on(weak, select_then("kind", "memo"))},
      {"kind=conversation", on(weak, select_then("kind", "conversation"))},
      {"folder=", on(weak, select_then("folder", std::nullopt)), Entry::Prefix},
      {"none", on(weak, select_then("folder", "none"))},
      {"finder", on(weak, [](MenuPresenter& m, const std::string& id) {
         fs::path folder;
         {
           // The path is copied out so that the view is released before the file manager is asked.
           auto v = m.c.view.read();
           const Recording* r = v->find(id);
           if (!r) return;
           folder = r->folder;
         }
         if (m.c.snapshot) return;
         // The recording's folder selected; else its library opened; else a toast.
         show_in_files::show(QDBusConnection::sessionBus(), {folder, m.c.library, "/usr/bin/xdg-open"},
                             [weak = m.c.me](const std::string& why) {
                               // The failure may be reported after this handler has returned, so
                               // the controller is held weakly until then.
                               if (auto c = weak.lock()) c->say(why);
                             });
       })},
      {"reviewed", on(weak, [](MenuPresenter& m, const std::string& id) { m.set_reviewed(id, true); })},
      {"unreviewed", on(weak, [](MenuPresenter& m, const std::string& id) { m.set_reviewed(id, false); })},
  }));

  // The note header's kind and folder menus and the calendar pop-over's
  // "none"; the pop-over's events ("calendar:event=") are the calendar's.
  auto filed = [](std::string menu, std::optional<std::string> value) {
    return [menu, value](MenuPresenter& m, const Pick& p) {
      // Cuts the menu's name and the colon: "folder:folder=Work" loses seven characters and leaves
      // "folder=Work".
      m.file(menu, value.value_or(p.id.substr(menu.size() + 1)));
    };
  };
  TRY(menus().add(Menu::Note, {
      {"kind:memo", on(weak, filed("kind", "memo"))},
      {"kind:conversation", on(weak, filed("kind", "conversation"))},
      {"folder:folder=", on(weak, filed("folder", std::nullopt)), Entry::Prefix},
      {"folder:none", on(weak, filed("folder", "none"))},
      {"calendar:none", on(weak, filed("calendar", "none"))},
  }));

  // The row menu asks for one recording's entries while it opens.
  RowMenu* m = g.find<RowMenu>();
  // Wraps an answer so that it runs while the view is being read, since the recording pointer is
  // good only that long. The fallback covers a presenter or recording that is gone, and must
  // return the same type as the answer.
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

  // The tray's menu.
  TrayData* t = TRY(presenters::global<TrayData>(g));
  // Tray picks carry no recording, so a handler made by on that takes a recording would not run
  // for them.
  auto tray = [weak](std::string id) {
    return [weak, id] {
      if (auto p = weak.lock()) p->choose(Menu::Tray, {id, std::nullopt});
    };
  };
  QObject::connect(t, &TrayData::open, t, tray("open"));
  QObject::connect(t, &TrayData::record, t, tray("record"));
  QObject::connect(t, &TrayData::stop, t, tray("stop"));
  QObject::connect(t, &TrayData::quit, t, tray("quit"));
  QObject::connect(t, &TrayData::mic_picked, t, [weak](const QString& key) {
    // The key is joined to "mic=", so a single prefix entry can answer for whichever microphone is
    // chosen.
    if (auto p = weak.lock()) p->choose(Menu::Tray, {"mic=" + key.toStdString(), std::nullopt});
  });
  return {};
}

void MenuPresenter::picked(const std::string& id) {
  // The id is copied into the call because the caller's string may be gone when the timer fires.
  QTimer::singleShot(0, [call = presenters::bind(self(this), &MenuPresenter::menu_item_picked), id = q(id)] {
    call(id);
  });
}
