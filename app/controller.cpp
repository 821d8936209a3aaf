/*
 * Ties the shared state to the windows that draw it. Changes are written to the cells in short
 * blocks, and a refresh then settles a window's presenters and shows them one State read from
 * those cells. Changes to recordings are numbered by the view and noted with their ids, which lets
 * a reader such as the sidebar's counts skip work when only choices changed. Queue changes come in
 * through queue_changed, which reloads single recordings or the whole library.
 */
#include "app/controller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include <fmt/format.h>

#include "app/model/library_list.h"
#include "app/model/user_state.h"
#include "core/meta.h"
#include "app/presenters/all.h"

// Members are initialised in declaration order, so queue reads parts.library before library moves
// it away; declaring library earlier would leave queue an emptied path.
Controller::Controller(Parts parts)
    : app(std::move(parts.app)),
      view("view", std::move(parts.view)),
      note("note", std::move(parts.note)),
      updater("updater", Updater::make(parts.snapshot)),
      calls("calls", calls::folder()),
      queue("queue", parts.library, parts.folders ? *parts.folders : queue::folder_count(parts.library)),
      models("models", ModelStore::make(queue::models_folder(), parts.snapshot)),
      library(std::move(parts.library)),
      snapshot(parts.snapshot),
      keys{nullptr, parts.snapshot} {}

Controller::~Controller() {
  // The windows go first (the settings window draws with the main
  // window's icons), as the members' order says; the timers never fire
  // again.
  settings_window.write()->reset();
  app.reset();
  keep_time.stop();
  tick_settings.stop();
  keep_up_with_call.stop();
  start_queue.stop();
  follow_models.stop();
}

// Keeps the last sixteen notes, dropping the oldest; a reader further behind than that gets
// nothing from changed_since and must redo its work.
void Controller::noted(std::vector<std::string> ids) {
  constexpr std::size_t kKept = 16;
  if (noted_.size() == kKept) noted_.erase(noted_.begin());
  noted_.emplace_back(view.changes(), std::move(ids));
}

// Needs an unbroken run of notes. With seen 5 and now 7, notes 6 {a} and 7 {} give {a}; if 6 was
// never noted the answer is nullopt. Seen equal to now gives an empty list.
std::optional<std::vector<std::string>> Controller::changed_since(unsigned long long seen) const {
  const unsigned long long now = view.changes();
  std::vector<std::string> ids;
  if (seen > now) return std::nullopt;
  auto at = noted_.begin();
  for (unsigned long long n = seen + 1; n <= now; ++n) {
    while (at != noted_.end() && at->first < n) ++at;
    if (at == noted_.end() || at->first != n) return std::nullopt;
    ids.insert(ids.end(), at->second.begin(), at->second.end());
  }
  return ids;
}

Result<std::shared_ptr<Controller>> Controller::make(Parts parts) {
  std::shared_ptr<Controller> c(new Controller(std::move(parts)));
  // Set before the presenters are made, because their self() handles lock it.
  c->me = c;
  // Every reader of the keys asks the Controller's place.
  c->importers.write()->keys = &c->keys;
  // Holds a plain pointer to the member, so the queue does not keep its own Controller alive.
  c->queue.write()->stored_key = [keys = &c->keys] { return keychain::key(*keys, keychain::Key::Anthropic); };
  auto main = std::make_unique<presenters::Window>(c->g());
  presenters::all(*main, *c);
  if (auto bound = c->add_window(std::move(main)); !bound) return std::move(bound.error());
  QObject::connect(c->g().find<Toast>(), &Toast::dismissed, c->g().find<Toast>(), [toast = c->g().find<Toast>()] { PUT(toast, text, QString()); });
  return c;
}

void Controller::show() { refresh(*windows_.front()); }

void Controller::refresh(presenters::Window& window) {
  // Turns are held for the main window's selection alone, before the presenters settle and read
  // the view.
  if (&window == windows_.front().get()) library_read.hold_open_turns();
  window.settle();
  show_with([&window](const presenters::State& s) { window.show(s); });
}

void Controller::refresh(const Globals& g) {
  for (auto& w : windows_)
    if (w->globals().engine == g.engine) return refresh(*w);
}

Result<presenters::Window*> Controller::add_window(std::unique_ptr<presenters::Window> window) {
  windows_.push_back(std::move(window));
  presenters::Window& added = *windows_.back();
  // The count marks where this window's menu entries begin, so a binding that fails halfway has
  // its handlers dropped before the presenters they belong to.
  std::size_t registered = menus_.count();
  if (auto bound = added.connect(menus_); !bound) {
    menus_.drop_from(registered);
    windows_.pop_back();
    return std::move(bound.error()).context("binding the screens");
  }
  return &added;
}

Result<> presenters::Window::connect(menus::Registry& menus) {
  for (auto& p : list_) {
    p->menus_ = &menus;
    TRY(p->connect(g_));
  }
  return {};
}

void presenters::Window::settle() {
  for (auto& p : list_) p->settle();
}

void presenters::Window::show(const State& s) {
  for (auto& p : list_) p->show(s, g_);
}

const library::Counts& presenters::State::counts() const {
  // Counted at the first request and shared from then on; show_with keeps the result for later
  // refreshes.
  if (!counts_) counts_ = std::make_shared<const library::Counts>(library::counts(view.recordings));
  return *counts_;
}

void Controller::show_with(const std::function<void(const presenters::State&)>& fill) {
  auto v = view.read();
  auto n = note.read();
  auto u = updater.read();
  auto k = calls.read();
  auto i = importers.read();
  // The counts stand while no recording changed.
  std::shared_ptr<const library::Counts> counts;
  // Counts made at change 8 are reused at 9 if 9 was noted without ids, and made again if it named
  // a recording or was not noted. Reuse leaves counts_at_ at 8, so a long run of choices ends in
  // one recount when note 9 has been dropped.
  if (auto since = changed_since(counts_at_); counts_ && since && since->empty()) counts = counts_;
  presenters::State s{*v, *n, *u, *k, *i, counts};
  fill(s);
  if (s.counts_made() && s.counts_made() != counts_) {
    counts_ = s.counts_made();
    counts_at_ = view.changes();
  }
}

void Controller::reload(const std::string& id) {
  std::filesystem::path folder;
  {
    // The read ends before the disk is touched; the recording is therefore looked up again under
    // the write below, as it may have gone meanwhile.
    auto v = view.read();
    const Recording* r = v->find(id);
    if (!r) return;
    folder = r->folder;
  }
  // Read as the list reads it, its turns held only for the open note (so
  // that the refresh after finds nothing more to change).
  auto fresh = Recording::load(folder, nullptr, Recording::Pass::Listed);
  // A folder that does not load leaves the listed recording as it was.
  if (!fresh) return;
  {
    auto v = view.write();
    Recording* r = v->find(id);
    if (!r) return;
    *r = std::move(*fresh);
    if (v->selected == id && !recording::hold(*r)) library_read.turns_unread = id;
    if (auto settled = state_file::settle_ticks(*r); !settled)
      fmt::print(stderr, "Could not put the ticks back: {:#}\n", settled.error());
  }
  // Noted after the write, so that it carries this change's number.
  noted({id});
}

void Controller::queue_changed(const queue::Changed& changed) {
  bool whole = changed.all;
  {
    auto v = view.read();
    // An id the list does not hold is a new recording, which reload() would skip, so the whole
    // library is read instead.
    for (const auto& id : changed.ids)
      if (!v->find(id)) whole = true;
  }
  if (whole) {
    // Folders still being read are taken in first; otherwise they would come in later on top of
    // the fresh list.
    library_read.take_rest();
    // Loaded before the write is taken. This change is not noted, so readers of changed_since
    // start afresh.
    auto fresh = view::load(library, snapshot);
    auto v = view.write();
    v->recordings = std::move(fresh);
    v->settle_selection();
  } else {
    for (const auto& id : changed.ids) reload(id);
  }
  if (on_queue_changed) on_queue_changed(changed);
}

bool Controller::take_scale() {
  double s = app->scale();
  // A sidebar width above zero shows that the widths were written before; the scale alone could
  // match on the first call.
  if (g().find<Theme>()->scale == s && g().find<App>()->sidebar_width > 0) return false;
  // The window's own frame draws the title bar: content keeps no band free.
  PUT(g().find<Theme>(), titlebar_height, 0.0);
  PUT(g().find<Theme>(), scale, s);
  double w, l;
  {
    auto v = view.read();
    w = v->prefs.sidebar_width;
    l = v->prefs.list_width;
  }
  // Rounds to whole device pixels: 221 at scale 1.25 is 276.25, so 276 pixels, written as 220.8.
  // The note's left edge rounds the sum of both widths, not each width.
  PUT(g().find<App>(), sidebar_width, std::round(w * s) / s);
  PUT(g().find<App>(), note_left, std::round((w + l) * s) / s);
  return true;
}

void Controller::bring_forward() {
  app->window()->show();
  app->window()->raise();
  app->window()->requestActivate();
}

void Controller::say(const std::string& text) {
  PUT(g().find<Toast>(), good, false);
  PUT(g().find<Toast>(), text, q(text));
}

void Controller::say_good(const std::string& text) {
  PUT(g().find<Toast>(), good, true);
  PUT(g().find<Toast>(), text, q(text));
  QString shown = q(text);
  QTimer::singleShot(5000, [weak = me, shown] {
    auto c = weak.lock();
    if (!c) return;
    Toast* t = c->g().find<Toast>();
    // Clears the toast only if it is still this one; a later message or an error stays.
    if (t->good && t->text == shown) PUT(t, text, QString());
  });
}

bool Controller::idle() const {
  return !queue.read()->current && calls.read()->recorder->state() == record::RecorderState::Idle &&
         models.read()->state != models::State::Downloading;
}

Result<> Controller::enqueue(const Files& files) {
  std::vector<std::string> errors;
  queue::Changed changed;
  {
    // Both cells are released before queue_changed, which writes the view itself.
    auto v = view.read();
    changed = queue.write()->add(files, v->recordings, &errors);
  }
  queue_changed(changed);
  // Files that were accepted stay in the queue; the error lists just the refused ones.
  if (!errors.empty()) return Error(fmt::format("{}", fmt::join(errors, "; ")));
  return {};
}

Result<> Controller::put_files_in_line(const Files& files) {
  if (files.empty()) return {};
  // Computed before enqueue touches the library, then used to select the first file's recording.
  std::string id = meta::id_for(library, files.front().first);
  auto queued = enqueue(files);
  {
    auto v = view.write();
    v->sidebar = library::Sidebar::Queue;
    v->selected = id;
    v->settle_selection();
  }
  show();
  // The queue is shown even when some files were refused, and the error is handed back afterwards.
  return queued;
}
