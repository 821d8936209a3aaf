#include "app/controller.h"
#include "app/util.h"

#include <cmath>
#include <cstdio>

#include <fmt/format.h>

#include "app/model/user_state.h"
#include "app/note_view.h"

Controller::Controller(Parts parts)
    : app(std::move(parts.app)),
      view("view", std::move(parts.view)),
      note("note", std::move(parts.note)),
      updater("updater", Updater::make(parts.snapshot)),
      calls("calls", CallsState(calls::folder())),
      queue("queue", parts.library, queue::folder_count(parts.library)),
      models("models", ModelStore{queue::models_folder(), false}),
      library(std::move(parts.library)),
      snapshot(parts.snapshot) {}

Controller::~Controller() {
  // The window goes first, as the members' order says; the timers never
  // fire again.
  app.reset();
  keep_time.stop();
  tick_settings.stop();
  keep_up_with_call.stop();
  start_queue.stop();
  follow_models.stop();
}

std::shared_ptr<Controller> Controller::make(Parts parts) {
  std::shared_ptr<Controller> c(new Controller(std::move(parts)));
  c->me = c;
  return c;
}

void Controller::show() {
  view.read()->show(*this, g());
  show_folder_page();
  {
    auto u = updater.read();
    std::string version = u->announce ? *u->announce : u->release ? *u->release : std::string();
    PUT(g().app, update_version, q(version));
  }
  show_note();
  bool reprocess = false, add = false;
  {
    auto v = view.read();
    if (v->screens.sheet) {
      if (auto* r = std::get_if<Sheet::Reprocess>(&v->screens.sheet->value))
        reprocess = v->find(r->recording) != nullptr;
      else if (std::holds_alternative<Sheet::Add>(v->screens.sheet->value))
        add = true;
    }
  }
  if (reprocess)
    show_reprocess();
  else if (add)
    show_add_sheet();
  show_models();
  show_menu();
}

void Controller::select(std::optional<std::string> id) {
  {
    auto v = view.write();
    v->selected = std::move(id);
    v->screens.edited_folder.reset();
  }
  show();
}

void Controller::search(const std::string& text) {
  view.write()->search = text;
  PUT(g().app, search_text, q(text));
  show();
}

void Controller::pick_sidebar(std::string_view key) {
  {
    auto v = view.write();
    v->sidebar = library::Sidebar::from_key(key);
    v->settle_selection();
  }
  show();
}

void Controller::seek(double seconds) {
  view.write()->jump = seconds;
  show();
  note.write()->player.seek(seconds);
  show_note();
}

void Controller::open(const std::string& id, std::optional<double> seconds) {
  {
    auto v = view.write();
    const Recording* r = v->find(id);
    if (!r) return;
    v->sidebar = r->is_memo() ? library::Sidebar(library::Sidebar::Memos) : library::Sidebar(library::Sidebar::All);
    v->search.clear();
    v->selected = id;
    if (seconds) {
      static const std::vector<library::Turn> none;
      v->jump = note::turn_start(r->transcript ? r->transcript->turns : none, *seconds);
    }
  }
  PUT(g().app, search_text, QString());
  show();
}

void Controller::reload(const std::string& id) {
  std::filesystem::path folder;
  {
    auto v = view.read();
    const Recording* r = v->find(id);
    if (!r) return;
    folder = r->folder;
  }
  auto fresh = Recording::load(folder);
  if (!fresh) return;
  auto v = view.write();
  Recording* r = v->find(id);
  if (!r) return;
  *r = std::move(*fresh);
  if (auto settled = state_file::settle_ticks(*r); !settled)
    fmt::print(stderr, "Could not put the ticks back: {:#}\n", settled.error());
}

void Controller::follow_scale() {
  double s = app->scale();
  if (g().theme->scale == s && g().app->sidebar_width > 0) return;
  // The window's own frame draws the title bar: content keeps no band free.
  PUT(g().theme, titlebar_height, 0.0);
  PUT(g().theme, scale, s);
  double w, l;
  {
    auto v = view.read();
    w = v->prefs.sidebar_width;
    l = v->prefs.list_width;
  }
  PUT(g().app, sidebar_width, std::round(w * s) / s);
  PUT(g().app, note_left, std::round((w + l) * s) / s);
  show_note();
}

void Controller::bring_forward() {
  app->window()->show();
  app->window()->raise();
  app->window()->requestActivate();
}

void Controller::open_menu(const std::string& name) { PUT(g().note, open_menu, q(name)); }

void Controller::say(const std::string& text) {
  PUT(g().toast, good, false);
  PUT(g().toast, text, q(text));
}

void Controller::say_good(const std::string& text) {
  PUT(g().toast, good, true);
  PUT(g().toast, text, q(text));
  QString shown = q(text);
  QTimer::singleShot(5000, [weak = me, shown] {
    auto c = weak.lock();
    if (!c) return;
    Toast* t = c->g().toast;
    if (t->good && t->text == shown) PUT(t, text, QString());
  });
}

void Controller::before_quit() {
  std::shared_ptr<quit_guard::Recorder> recorder;
  quit_guard::PutInLine put_in_line;
  {
    auto k = calls.read();
    recorder = k->recorder;
    put_in_line = k->put_in_line;
  }
  quit_guard::before_quit(recorder.get(), put_in_line);
}

bool Controller::idle() const {
  return !queue.read()->current && !calls.read()->recording && !models.read()->downloading;
}
