/*
 * Joins the window's signals to the Controller and supplies the two text functions of Words. The
 * handlers set up here hold the controller weakly and do nothing once it is gone. Those that
 * change the view finish writing before they call show(). Sheets and the queue join their own
 * signals, called from the same connect().
 */
#include "app/wiring.h"
#include "app/util.h"

#include <fmt/format.h>

#include "app/model/user_state.h"
#include "app/queue_glue.h"
#include "app/sheets.h"
#include "platform/desktop_open.h"

namespace {

// Compares with ASCII characters only, so no byte of a multi-byte UTF-8 character counts as blank.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim_end(std::string_view s) {
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool is_blank(std::string_view s) {
  for (char c : s)
    if (!blank(c)) return false;
  return true;
}

}  // namespace

namespace words {

// Drops the last word: "one two three " is trimmed, cut at its last space and gives "one two". A
// single word, with or without leading blanks, gives an empty string.
std::string but_last(std::string_view text) {
  std::string_view t = trim_end(text);
  auto space = t.rfind(' ');
  if (space == std::string_view::npos || is_blank(t.substr(0, space))) return {};
  return std::string(trim_end(t.substr(0, space)));
}

// Moves the last two words to a new line: "one two three four" has the head "one two three", whose
// last space is at 7, so the result is "one two", a line break and "three four". With fewer than
// three words the text comes back unchanged.
std::string pushed(std::string_view text) {
  std::string head = but_last(text);
  std::string_view h = trim_end(head);
  auto space = h.rfind(' ');
  if (space == std::string_view::npos || is_blank(h.substr(0, space))) return std::string(text);
  // The position found in the head also fits text, because but_last() cuts only at the end and so
  // returns a prefix.
  return std::string(trim_end(h.substr(0, space))) + "\n" + std::string(text.substr(space + 1));
}

}  // namespace words

namespace screens {

ActionLine action_line(const actions::Line& l) {
  ActionLine a;
  a.meta = q(l.meta);
  a.key = q(l.key);
  a.tag = q(l.tag);
  a.recording = q(l.recording);
  a.text = q(l.text);
  a.time = q(l.time);
  a.at = float(l.at);
  a.done = l.done;
  a.head = l.head;
  a.mine = l.mine;
  return a;
}

void connect(MainWindow& window, WeakController weak) {
  const Globals& g = window.g;
  g.words->on_but_last = [](const QString& t) { return q(words::but_last(t.toStdString())); };
  g.words->on_pushed = [](const QString& t) { return q(words::pushed(t.toStdString())); };

  QObject::connect(g.my_actions, &MyActions::toggle_show_done, g.my_actions, [weak] {
    auto c = weak.lock();
    if (!c) return;
    {
      // The inner block ends this write access before show() runs.
      auto v = c->view.write();
      v->screens.show_done = !v->screens.show_done;
    }
    c->show();
  });
  QObject::connect(g.my_actions, &MyActions::tick, g.my_actions,
                   [weak](const QString& recording, const QString& key, bool done) {
                     auto c = weak.lock();
                     if (!c) return;
                     {
                       auto v = c->view.write();
                       // An unknown recording saves nothing. The screen is shown afresh in either
                       // case, also after a failed save.
                       if (Recording* r = v->find(recording.toStdString()))
                         if (auto saved = state_file::set_done(*r, key.toStdString(), done); !saved)
                           fmt::print(stderr, "Could not save: {:#}\n", saved.error());
                     }
                     c->show();
                   });
  QObject::connect(g.my_actions, &MyActions::open_recording, g.my_actions,
                   [weak](const QString& recording, double seconds) {
                     // A negative time means no position: -1 opens the recording without one,
                     // while 0 is passed on as 0.
                     if (auto c = weak.lock())
                       c->open(recording.toStdString(), seconds >= 0 ? std::optional<double>(seconds) : std::nullopt);
                   });

  sheets::connect(window, weak);

  QObject::connect(g.note, &Note::reprocess, g.note, [weak] {
    auto c = weak.lock();
    if (!c) return;
    // The id is a copy, and the read access ends before open_reprocess() is called.
    if (auto id = c->view.read()->selected) c->open_reprocess(*id);
  });
  QObject::connect(g.app, &App::add_recording, g.app, [weak] {
    if (auto c = weak.lock()) c->open_add();
  });
  QObject::connect(g.processing, &ProcessingData::show_log, g.processing, [weak] {
    if (auto c = weak.lock()) c->show_log();
  });
  queue_glue::connect(g, weak);
}

}  // namespace screens

// The path is copied out inside the inner block, so the view is no longer being read when the
// platform opens the log. Without a selected recording nothing happens.
void Controller::show_log() {
  std::filesystem::path log;
  {
    auto v = view.read();
    if (!v->selected) return;
    const Recording* r = v->find(*v->selected);
    if (!r) return;
    log = r->folder / "run.log";
  }
  if (auto opened = platform::open(log.string()); !opened)
    fmt::print(stderr, "Could not open {}: {}\n", log.string(), opened.error().full());
}
