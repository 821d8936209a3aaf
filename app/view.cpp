#include "app/processing.h"
#include "app/util.h"
#include "app/view.h"
#include "app/wiring.h"

#include <cmath>
#include <unordered_map>

#include <fmt/format.h>

#include "app/controller.h"
#include "app/model/user_state.h"
#include "app/sheets.h"
#include "core/note.h"
#include "core/unicode.h"

namespace {

std::string folder_icon(const Prefs& prefs, const std::string& name) {
  auto it = prefs.folder_icons.find(name);
  return it != prefs.folder_icons.end() ? it->second : std::string("folder");
}

}  // namespace

namespace actions {

std::string clock(double seconds) {
  long s = (std::isnan(seconds) || seconds < 0) ? 0 : long(seconds);
  if (s >= 3600) return fmt::format("{}:{:02}:{:02}", s / 3600, s / 60 % 60, s % 60);
  return fmt::format("{}:{:02}", s / 60, s % 60);
}

Line action_line(const Recording& r, const Action& action, const std::map<std::string, std::string>& names) {
  Line line;
  bool mine = note::is_mine(r, action);
  std::string owner = note::owner_name(action, names);
  std::vector<std::string> meta;
  bool owner_in_meta = !mine && unicode::length(owner) >= 13;
  if (owner_in_meta) meta.push_back(owner);
  if (action.due) meta.push_back("due " + note::fill(*action.due, names));
  for (std::size_t i = 0; i < meta.size(); ++i) line.meta += (i ? " · " : "") + meta[i];
  line.recording = r.meta.id;
  line.key = action.id;
  line.text = note::fill(action.text, names);
  bool memo = r.note && r.note->kind && *r.note->kind == "memo";
  if (!owner_in_meta && !memo) line.tag = mine ? "You" : owner;
  line.done = r.state.actions_done.contains(action.id);
  if (!action.at.empty()) {
    line.time = clock(action.at.front());
    line.at = action.at.front();
  }
  line.mine = mine;
  return line;
}

std::vector<Line> lines(const std::vector<Recording>& recordings, bool show_done, const moment::Date& today) {
  std::vector<Line> out;
  for (const Recording& r : recordings) {
    std::vector<const Action*> kept;
    for (const Action* a : Recording::my_actions(r))
      if (show_done || !r.state.actions_done.contains(a->id)) kept.push_back(a);
    if (kept.empty()) continue;
    Line head;
    head.recording = r.meta.id;
    head.text = Recording::title(r);
    if (auto at = Recording::recorded_at(r))
      head.meta = fmt::format("{} · {}", library::day(at->date, today), moment::hh_mm(*at));
    head.head = true;
    head.at = 0;
    out.push_back(std::move(head));
    auto names = note::names(r);
    for (const Action* a : kept) out.push_back(action_line(r, *a, names));
  }
  return out;
}

}  // namespace actions

namespace view {

std::vector<Recording> load(const std::filesystem::path& library, bool snapshot) {
  std::vector<Recording> recordings = library::load(library);
  if (!snapshot)
    for (auto& r : recordings)
      if (auto settled = state_file::settle_ticks(r); !settled)
        fmt::print(stderr, "Could not put the ticks back on {}: {:#}\n", r.meta.id, settled.error());
  return recordings;
}

const Recording* State::find(std::string_view id) const {
  for (const auto& r : recordings)
    if (r.meta.id == id) return &r;
  return nullptr;
}

Recording* State::find(std::string_view id) {
  for (auto& r : recordings)
    if (r.meta.id == id) return &r;
  return nullptr;
}

void State::settle_selection() {
  auto listed = library::listed(recordings, sidebar, search);
  if (selected)
    for (const Recording* r : listed)
      if (r->meta.id == *selected) return;
  selected = listed.empty() ? std::nullopt : std::optional<std::string>(listed.front()->meta.id);
}

std::optional<std::string> State::neighbour(std::string_view id) const {
  auto listed = library::listed(recordings, sidebar, search);
  for (std::size_t i = 0; i < listed.size(); ++i) {
    if (listed[i]->meta.id != id) continue;
    if (i + 1 < listed.size()) return listed[i + 1]->meta.id;
    if (i > 0) return listed[i - 1]->meta.id;
    break;
  }
  return std::nullopt;
}

void State::show(Controller& c, const Globals& g) const {
  App* app = g.app;
  // 1-2: counts and the sidebar key.
  auto counts = library::counts(recordings);
  moment::Date today = moment::today();
  PUT(app, sidebar_key, q(sidebar.key()));
  PUT(app, memo_count, int(counts.memos));
  PUT(app, action_count, int(counts.open_actions));
  PUT(app, review_count, int(counts.to_review));
  PUT(app, queue_count, int(counts.in_line));

  // 3: folders.
  auto names = library::folders(recordings, prefs.folders, prefs.folder_order);
  std::unordered_map<std::string_view, int> filed;
  for (const auto& r : recordings)
    if (r.state.folder) ++filed[*r.state.folder];
  QVariantList folders;
  folders.reserve(qsizetype(names.size()));
  for (const auto& name : names) {
    auto n = filed.find(name);
    FolderItem item{q(name), q(folder_icon(prefs, name)), n == filed.end() ? 0 : n->second};
    folders.push_back(QVariant::fromValue(item));
  }
  app->folders->update(std::move(folders), "name");

  // 4: the list header.
  std::string icon, title, subtitle;
  switch (sidebar.kind) {
    case library::Sidebar::Memos:
      icon = "mic.fill", title = "Memos", subtitle = "you, yourself and you";
      break;
    case library::Sidebar::Review:
      icon = "questionmark.circle.fill", title = "To review";
      subtitle = counts.to_review ? fmt::format("{} to look at", counts.to_review) : "all clear";
      break;
    case library::Sidebar::Queue:
      icon = "tray.and.arrow.down.fill", title = "Import queue";
      subtitle = fmt::format("{} in line", counts.in_line);
      break;
    case library::Sidebar::Folder:
      icon = folder_icon(prefs, sidebar.name) + ".fill", title = sidebar.name;
      break;
    default:
      icon = "bubble.left.and.bubble.right.fill", title = "Conversations", subtitle = "you and the others";
  }

  // 5: the rows.
  auto listed = library::listed(recordings, sidebar, search);
  std::unordered_map<std::string_view, std::size_t> waiting;
  for (const Recording* r : library::queue(recordings))
    if (Recording::run_state(*r) == RunState::Waiting) waiting.emplace(r->meta.id, waiting.size());
  // Each row's texts are made when the list first reads it; the list holds
  // the recordings' places, so a refresh costs nothing per row it never shows.
  struct Entry {
    std::string title;  // a heading's
    std::size_t index = 0;
    std::string id;  // empty for a heading
    std::size_t position = 0;
  };
  auto sections = library::sections(listed, sidebar, today);
  auto entries = std::make_shared<std::vector<Entry>>();
  entries->reserve(sections.size() + listed.size());
  const Recording* first = recordings.data();
  for (auto& section : sections) {
    entries->push_back(Entry{std::move(section.title), 0, {}, 0});
    for (const Recording* r : section.recordings) {
      auto at = waiting.find(r->meta.id);
      entries->push_back(Entry{{}, std::size_t(r - first), r->meta.id, at == waiting.end() ? 0 : at->second});
    }
  }
  int count = int(entries->size());
  app->rows->set_made(count, [entries, weak = c.me](int i) -> QVariant {
    const Entry& e = (*entries)[std::size_t(i)];
    ListRow row;
    if (e.id.empty()) {
      row.title = q(e.title);
      row.heading = true;
      return QVariant::fromValue(row);
    }
    auto c = weak.lock();
    if (!c || c->view.being_changed()) return QVariant::fromValue(row);
    auto v = c->view.read();
    const Recording* r = e.index < v->recordings.size() && v->recordings[e.index].meta.id == e.id
                             ? &v->recordings[e.index]
                             : v->find(e.id);
    if (!r) return QVariant::fromValue(row);
    auto status = library::status(*r, e.position);
    row.details = q(library::details(*r));
    row.id = q(r->meta.id);
    row.status = q(status.text);
    row.status_icon = q(status.icon);
    row.title = q(Recording::title(*r));
    row.tone = status.tone;
    return QVariant::fromValue(row);
  });

  // 6: the empty state.
  std::string empty_title, empty_body, empty_icon;
  if (!search.empty()) {
    empty_title = fmt::format("Nothing matches “{}”.", search);
  } else {
    switch (sidebar.kind) {
      case library::Sidebar::Review:
        empty_title = "Nothing to review.";
        empty_body = "Every speaker is named or marked as reviewed, and no run failed.";
        empty_icon = "checkmark";
        break;
      case library::Sidebar::Queue:
        empty_title = "Nothing in line.";
        empty_body = "Every recording added or imported has run. Each one is now in Conversations or Memos.";
        empty_icon = "checkmark";
        break;
      case library::Sidebar::Memos:
        empty_title = "No memos yet.";
        empty_body =
            "Press Record and think out loud. A recording where only you speak lands here, with its ideas and things "
            "to do.";
        break;
      case library::Sidebar::Folder:
        empty_title = fmt::format("No recording in {} yet.", sidebar.name);
        empty_body = "Right-click a recording and choose Move to Folder, or drag it onto the folder.";
        break;
      default:
        empty_title = "No recordings yet.";
        empty_body =
            "Press Record, or record in Voice Memos on your iPhone: new recordings show up here on their own. For "
            "another file, use Add an audio file… or drop it on the window.";
    }
  }
  PUT(app, empty_title, q(empty_title));
  PUT(app, empty_body, q(empty_body));
  PUT(app, empty_icon, q(empty_icon));

  // 7-9: folder flag, the list action, the queue's subtitle.
  PUT(app, list_is_folder, sidebar.kind == library::Sidebar::Folder);
  bool on_queue = sidebar.kind == library::Sidebar::Queue;
  std::string action;
  if (on_queue && !running) action = prefs.queue_paused ? "Resume" : "Pause";
  PUT(app, list_action, q(action));
  PUT(app, list_action_icon, q(prefs.queue_paused ? "play.fill" : "pause.fill"));
  if (on_queue) {
    if (running)
      subtitle = fmt::format("{} is processing · {} in line", *running, counts.in_line);
    else if (prefs.queue_paused)
      subtitle = fmt::format("paused · {} in line", counts.in_line);
  }
  PUT(app, list_icon, q(icon));
  PUT(app, list_title, q(title));
  PUT(app, list_subtitle, q(subtitle));

  // 10: the processing box.
  auto card = processing::card(recordings, prefs.queue_paused, moment::now());
  PUT(app, processing_title, q(card ? card->title : std::string()));
  PUT(app, processing_step, q(card ? card->step : std::string()));
  PUT(app, processing_detail, q(card ? card->detail : std::string()));

  // 11: selection and jump time.
  PUT(app, selected_id, q(selected ? *selected : std::string()));
  PUT(app, jump_time, qreal(float(jump)));

  // 12-13: My actions.
  QVariantList lines;
  if (sidebar.kind == library::Sidebar::Actions) {
    for (const auto& l : actions::lines(recordings, screens.show_done, today))
      lines.push_back(QVariant::fromValue(screens::action_line(l)));
  }
  g.my_actions->lines->update(std::move(lines), [](const QVariant& row) {
    auto l = row.value<ActionLine>();
    return l.recording + '/' + l.key;
  });
  // The count of open actions is the sum of each recording's open actions.
  PUT(g.my_actions, open_count, int(counts.open_actions));
  PUT(g.my_actions, show_done, screens.show_done);

  // 14-15: the dictionary screen and the sheets.
  dictionary_screen::show(screens.dictionary, *this, c, sidebar.kind == library::Sidebar::Dictionary);
  sheets::show(screens.sheet, screens, c);
}

}  // namespace view
