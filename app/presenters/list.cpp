/*
 * Fills the sidebar, the rows and the header from the view state, and turns picks, searches and
 * width changes into new view state. The folders and the rows are made again only when something
 * they depend on may have changed since the last refresh. Rows are planned in two steps: keys and
 * heights for the whole list at once, the texts of a row when it is read. Between plans the
 * presenter keeps places in the recordings vector and pointers into its headings, which are
 * dropped together when the vector moves. Handlers end their write access to the view before they
 * ask for a refresh.
 */
#include "app/presenters/list.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "app/controller.h"
#include "app/model/processing.h"
#include "app/text/text.h"
#include "platform/desktop_open.h"

namespace {

// The default icon is not stored, so a folder without an entry is an ordinary case and not an
// error.
std::string folder_icon(const Prefs& prefs, const std::string& name) {
  auto it = prefs.folder_icons.find(name);
  return it != prefs.folder_icons.end() ? it->second : std::string("folder");
}

}  // namespace

// Titles' natural widths, measured once each: a title wraps where its
// width is more than the row's. Kept by two independent 64-bit hashes of
// the title, not a copy of it (one for each row of the list).
struct ListPresenter::Titles {
  // two_lines holds for the width in wrapped_at alone. That starts at -1, which title_width cannot
  // give, so the first title too wide for its row gets wrapped.
  struct Measured {
    float natural = 0;
    bool two_lines = false;
    double wrapped_at = -1;  // the width two_lines was last found at
  };
  struct Key {
    std::uint64_t first = 0, second = 0;
    bool operator==(const Key&) const = default;
  };
  // The map sorts keys into buckets by the first hash; the second takes part in the comparison, so
  // two titles are mixed up only when both hashes agree.
  struct Hash {
    std::size_t operator()(const Key& k) const { return std::size_t(k.first); }
  };
  std::unordered_map<Key, Measured, Hash> known;

  static Key key(std::string_view title) {
    // The second hash is FNV-1a over the title's bytes, taken as unsigned so that bytes above 127
    // are not sign-extended. std::hash may differ from one build to another, so the keys serve
    // this map and are not for saving.
    std::uint64_t fnv = 14695981039346656037ull;
    for (unsigned char ch : title) fnv = (fnv ^ ch) * 1099511628211ull;
    return {std::hash<std::string_view>{}(title), fnv};
  }

  bool two_lines(const std::string& title, double width) {
    // Keeps the map bounded by starting over. This has to come before the entry is looked up,
    // because clearing would leave the reference below dangling.
    if (known.size() > 100000) known.clear();
    auto [at, fresh] = known.try_emplace(key(title));
    Measured& m = at->second;
    // Kept here, so the shaped clusters need not be (a title each).
    const text::Unkept unkept;
    if (fresh) {
      // Size 14 and weight 600 must stay the same as in the span below, or the natural width would
      // be compared for another font than the one wrapped.
      auto advances = text::advances(14, 0, 600, 0, false, title);
      for (const auto& [offset, advance] : *advances) m.natural += advance;
    }
    if (m.natural <= width) return false;
    // A title 420 wide is wrapped once for a width of 300, answered from memory when asked at 300
    // again, and wrapped anew for 260. One 200 wide is answered above at each of these widths
    // without any wrapping.
    if (m.wrapped_at != width) {
      text::Span span;
      span.text = title;
      span.size = 14;
      span.weight = 600;
      m.two_lines = text::wrap({span}, float(width)).size() > 1;
      m.wrapped_at = width;
    }
    return m.two_lines;
  }
};

// One title line without a status gives 37 plus the details' line; a second title line adds 17, a
// chip 24, and a quiet or active status 5 plus its own line. The plan sums these heights before
// any row exists and the row later reports its own, so both must come from here.
double ListPresenter::row_height(bool two_line_title, int tone) {
  // Padding 9 above and below and 2 between the cells: the title, the
  // details and the status line, which is 3 below the details; the chip's
  // cell counts as 22.
  double height = 9 + (two_line_title ? 34 : 17) + 2 + text::line_height(13) + 9;
  if (tone == StatusTone::Quiet || tone == StatusTone::Active) height += 2 + 3 + text::line_height(12);
  if (tone == StatusTone::Chip) height += 2 + 22;
  return height;
}

double ListPresenter::title_width(double list_width) {
  // The row's slot is inset 10 on each side, its title 10 more.
  return std::max(0.0, list_width - 40);
}

bool ListPresenter::two_lines(const std::string& title, double width) const {
  // The measures are made by the first plan_rows; until then each title counts as one line.
  if (!titles_) return false;
  return titles_->two_lines(title, width);
}

void ListPresenter::show(const presenters::State& s, Globals& g) {
  show_sidebar(s, g);
  show_rows(s, g);
  show_header(s, g);
}

void ListPresenter::show_sidebar(const presenters::State& s, Globals& g) {
  const view::State& v = s.view;
  const auto& recordings = v.recordings;
  const Prefs& prefs = v.prefs;
  const library::Sidebar& sidebar = v.sidebar;
  const library::Counts& counts = s.counts();
  App* app = g.find<App>();
  PUT(app, sidebar_key, q(sidebar.key()));
  // No count of a part of the library: none until every folder is in.
  const bool whole = c.library_read.whole_read();
  PUT(app, memo_count, whole ? int(counts.memos) : 0);
  PUT(app, action_count, whole ? int(counts.open_actions) : 0);
  PUT(app, review_count, whole ? int(counts.to_review) : 0);
  PUT(app, queue_count, whole ? int(counts.in_line) : 0);

  // The folders come from the recordings and the preferences alone.
  if (folders_at_ && whole == folders_whole_) {
    auto changed = c.changed_since(*folders_at_);
    if (changed && changed->empty()) return;
  }
  folders_at_ = c.view.changes();
  folders_whole_ = whole;
  auto names = library::folders(recordings, prefs.folders, prefs.folder_order);
  // Counted in one pass over the recordings, not one for each folder. The keys are views into the
  // recordings' own strings, so the map must not outlive this call.
  std::unordered_map<std::string_view, int> filed;
  for (const auto& r : recordings)
    if (r.state->folder) ++filed[*r.state->folder];
  QVariantList folders;
  folders.reserve(qsizetype(names.size()));
  for (const auto& name : names) {
    auto n = filed.find(name);
    FolderItem item{.name = q(name), .icon = q(folder_icon(prefs, name)),
                    .count = n == filed.end() || !whole ? 0 : n->second};
    folders.push_back(QVariant::fromValue(item));
  }
  app->folders->update(std::move(folders), "name");
}

// Lists what the sidebar and the search let through, puts headings between the rows and adds up
// the height. changed holds the ids changed since the last plan, or none when that is not known,
// and then everything is made again.
ListPresenter::Planned ListPresenter::plan_rows(const presenters::State& s, double list_width, const Changed& changed) {
  const view::State& v = s.view;
  const auto& recordings = v.recordings;
  const library::Sidebar& sidebar = v.sidebar;
  if (!titles_) titles_ = std::make_shared<Titles>();
  const double width = title_width(list_width);
  // A recording's place is its distance from this address, and known_, keys_ and the entries are
  // all indexed by it.
  const Recording* first = recordings.data();
  // Each recording's key, height, folded title, day and place in line, kept
  // from the last refresh while the recordings stay in place; those changed
  // are made again, and the places in line anew.
  const moment::Date today = this->today();
  // Heights depend on the width, headings on the day, and places on the vector's address and size,
  // so a difference in any of them discards all that was kept.
  bool reuse = changed && known_.size() == recordings.size() && known_first_ == first && known_width_ == width &&
               known_today_ == today;
  std::vector<std::size_t> remade;
  if (reuse) {
    for (const std::string& id : *changed) {
      const Recording* r = v.find(id);
      // A changed recording that can no longer be found means the kept places may be wrong, so
      // everything is made again.
      if (!r) {
        reuse = false;
        break;
      }
      remade.push_back(std::size_t(r - first));
    }
  }
  if (reuse) {
    for (std::size_t at : remade) {
      library::remake_keys(keys_, at, recordings[at]);
      // A null key tells add_row to make the key and the height again, and a null heading has the
      // day looked up again.
      known_[at].key = QString();
      known_[at].heading = nullptr;
    }
  } else {
    known_.assign(recordings.size(), Known{});
    known_first_ = first;
    known_width_ = width;
    known_today_ = today;
    // Must go together with known_, whose entries point at the texts in this map. For the same
    // reason it has to be a map whose values stay in place while it grows.
    headings_.clear();
    keys_ = library::list_keys(recordings);
  }
  // One changed recording can shift the others in line, so all places are counted again. Only
  // waiting ones take a number: with one running and then A and B waiting, A gets 0 and B gets 1.
  if (!reuse || !remade.empty()) {
    if (reuse)
      for (Known& k : known_) k.position = 0;
    std::size_t waiting = 0;
    for (const Recording* r : library::queue(recordings))
      if (Recording::run_state(*r) == RunState::Waiting) known_[std::size_t(r - first)].position = waiting++;
  }
  // A search that only adds to the last one lists among what that listed.
  std::string key = recording::search_key(v.search);
  // After "bud", a search for "budget" need only look through what "bud" listed, as its key
  // contains the old one. With a changed recording this would not do: it may match now without
  // being in the old list.
  const bool narrows = reuse && remade.empty() && found_ && found_->sidebar == sidebar &&
                       key.find(found_->key) != std::string::npos;
  auto listed = narrows ? library::narrowed(found_->listed, recordings, v.search, &keys_)
                        : library::listed(recordings, sidebar, v.search, &keys_);
  // Only the keys and the heights are made here; each row's texts are made
  // when the list first reads it, from the recording's place.
  constexpr std::uint32_t kHeading = UINT32_MAX;
  // The maker reads these long after the plan, so they hold a place and an id and no pointer to a
  // recording that may have gone by then.
  struct Entry {
    QString key;  // a heading's "h:" and its title, or the recording's id
    std::uint32_t index = 0;  // kHeading for a heading
    std::uint32_t position = 0;
    bool heading() const { return index == kHeading; }
  };
  auto entries = std::make_shared<std::vector<Entry>>();
  entries->reserve(listed.size() + listed.size() / 2);
  Planned plan;
  plan.keys.reserve(listed.size() + listed.size() / 2);
  // The heading arrives with its "h:" in front, which keeps its key apart from a recording's id;
  // the maker cuts it off again for the title.
  auto add_heading = [&](const QString& heading) {
    plan.keys.push_back(heading);
    plan.height += kHeadingHeight;
    entries->push_back(Entry{heading, kHeading, 0});
  };
  auto add_row = [&](const Recording* r) {
    Known& k = known_[std::size_t(r - first)];
    // Key and height are made together, so a key that is set also vouches for the height.
    if (k.key.isNull()) {
      k.key = q(r->meta.id);
      k.height = row_height(titles_->two_lines(Recording::title(*r), width), library::status(*r, k.position).tone);
    }
    plan.keys.push_back(k.key);
    plan.height += k.height;
    entries->push_back(Entry{k.key, std::uint32_t(r - first), std::uint32_t(k.position)});
  };
  if (sidebar.kind == library::Sidebar::Queue) {
    for (auto& section : library::sections(listed, sidebar, today)) {
      add_heading("h:" + q(section.title));
      for (const Recording* r : section.recordings) add_row(r);
    }
  } else {
    // A heading where the day's heading changes, each made once a day.
    const QString* last = nullptr;
    for (const Recording* r : listed) {
      const std::size_t at = std::size_t(r - first);
      // A reference to the kept pointer, so setting it below also saves the heading for the next
      // plan.
      const QString*& heading = known_[at].heading;
      if (!heading) {
        const auto& day = keys_.days[at];
        auto [made, fresh] = headings_.try_emplace(day);
        if (fresh) made->second = "h:" + q(day ? library::day(*day, today) : std::string("Undated"));
        heading = &made->second;
      }
      // The texts are compared, not the pointers, so two days worded the same share a heading. Two
      // recordings of today followed by one of yesterday get a heading before the first and before
      // the third.
      if (!last || *last != *heading) add_heading(*heading);
      last = heading;
      add_row(r);
    }
  }
  // Kept for the next search to narrow. It comes after the loops because it moves the list out.
  found_ = Found{sidebar, std::move(key), std::move(listed)};
  // May run long after this call, so it shares the entries and the measures and holds the
  // controller weakly. Nothing in it may refer to this call's locals or to the presenter.
  plan.make = [entries, width, titles = titles_, weak = c.me](int i) -> QVariant {
    const Entry& e = (*entries)[std::size_t(i)];
    if (e.heading()) return QVariant::fromValue(ListRow{.title = e.key.mid(2), .heading = true, .height = kHeadingHeight});
    auto c = weak.lock();
    // Reading while the view is being changed would clash with the writer, so the row stays blank
    // for now.
    if (!c || c->view.being_changed()) return QVariant::fromValue(ListRow{});
    auto v = c->view.read();
    const std::string id = e.key.toStdString();
    // The place is a shortcut that counts only if the id there still matches; after the recordings
    // have moved, the id is searched for. A recording that is gone gives a blank row.
    const Recording* r = e.index < v->recordings.size() && v->recordings[e.index].meta.id == id
                             ? &v->recordings[e.index]
                             : v->find(id);
    if (!r) return QVariant::fromValue(ListRow{});
    auto status = library::status(*r, e.position);
    std::string title = Recording::title(*r);
    return QVariant::fromValue(ListRow{.details = q(library::details(*r)),
                                       .id = q(r->meta.id),
                                       .status = q(status.text),
                                       .status_icon = q(status.icon),
                                       .title = q(title),
                                       .tone = status.tone,
                                       .height = row_height(titles->two_lines(title, width), status.tone)});
  };
  return plan;
}

void ListPresenter::show_rows(const presenters::State& s, Globals& g) {
  const view::State& v = s.view;
  const library::Sidebar& sidebar = v.sidebar;
  const std::string& search = v.search;
  App* app = g.find<App>();
  const double list_width = app->note_left - app->sidebar_width;
  // The day is part of the comparison, so headings that depend on it are made again after midnight
  // even when no recording changed.
  Shown now{c.view.changes(), sidebar, search, title_width(list_width), today()};
  // On the first show there is nothing to compare with, so the changes are unknown and the whole
  // list is planned.
  Changed changed = shown_ ? c.changed_since(shown_->at) : std::nullopt;
  // The rows stand while nothing they are planned from changed.
  const bool same = changed && changed->empty() && shown_->sidebar == now.sidebar && shown_->search == now.search &&
                    shown_->width == now.width && shown_->today == now.today;
  if (!same) {
    Planned plan = plan_rows(s, list_width, changed);
    app->rows->update_made(std::move(plan.keys), std::move(plan.make));
    PUT(app, rows_height, plan.height);
  }
  // Renewed even when the rows stand, so the next refresh looks only at changes made after this
  // one.
  shown_ = std::move(now);

  // Set whether or not there are rows. A search comes before the sidebar's own texts and leaves
  // body and icon empty, which also clears those of the screen before.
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
            "Press Record, or record in Sound Recorder: new recordings show up here on their own. For "
            "another file, use Add an audio file… or drop it on the window.";
    }
  }
  PUT(app, empty_title, q(empty_title));
  PUT(app, empty_body, q(empty_body));
  PUT(app, empty_icon, q(empty_icon));
}

void ListPresenter::show_header(const presenters::State& s, Globals& g) {
  const view::State& v = s.view;
  const Prefs& prefs = v.prefs;
  const library::Sidebar& sidebar = v.sidebar;
  const library::Counts& counts = s.counts();
  App* app = g.find<App>();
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

  PUT(app, list_is_folder, sidebar.kind == library::Sidebar::Folder);
  bool on_queue = sidebar.kind == library::Sidebar::Queue;
  // An empty action means none is offered: off the queue, and while a recording is running. The
  // icon is set either way.
  std::string action;
  if (on_queue && !v.running) action = prefs.queue_paused ? "Resume" : "Pause";
  PUT(app, list_action, q(action));
  PUT(app, list_action_icon, q(prefs.queue_paused ? "play.fill" : "pause.fill"));
  // Replaces the plain count chosen above, and running goes before paused: a paused queue that
  // still has a run going shows the run, and "paused · 3 in line" appears once it has ended.
  if (on_queue) {
    if (v.running)
      subtitle = fmt::format("{} is processing · {} in line", *v.running, counts.in_line);
    else if (prefs.queue_paused)
      subtitle = fmt::format("paused · {} in line", counts.in_line);
  }
  PUT(app, list_icon, q(icon));
  PUT(app, list_title, q(title));
  PUT(app, list_subtitle, q(subtitle));

  auto card = processing::card(v.recordings, prefs.queue_paused, moment::now());
  PUT(app, processing_title, q(card ? card->title : std::string()));
  PUT(app, processing_step, q(card ? card->step : std::string()));
  PUT(app, processing_detail, q(card ? card->detail : std::string()));

  PUT(app, selected_id, q(v.selected ? *v.selected : std::string()));
  PUT(app, jump_time, qreal(float(v.jump)));

  PUT(app, folder_page_open, v.edited_folder().has_value());
}

Result<> ListPresenter::connect(Globals& g) {
  auto weak = self(this);
  QObject::connect(g.find<App>(), &App::sidebar_picked, g.find<App>(), presenters::bind(weak, &ListPresenter::pick_sidebar));
  QObject::connect(g.find<App>(), &App::recording_picked, g.find<App>(), presenters::bind(weak, &ListPresenter::select));
  QObject::connect(g.find<App>(), &App::search_edited, g.find<App>(), presenters::bind(weak, &ListPresenter::search));
  // The rows' heights follow the list's width, once after both edges move.
  for (auto changed : {&App::sidebar_width_changed, &App::note_left_changed})
    QObject::connect(g.find<App>(), changed, g.find<App>(), presenters::bind(weak, &ListPresenter::follow_width), Qt::QueuedConnection);
  QObject::connect(g.find<ProcessingData>(), &ProcessingData::show_log, g.find<ProcessingData>(),
                   presenters::bind(weak, &ListPresenter::show_log));
  QObject::connect(g.find<App>(), &App::library_changed, g.find<App>(), presenters::bind(weak, &ListPresenter::library_changed));
  // My actions opens a recording at a line's time; a negative time is none.
  QObject::connect(g.find<MyActions>(), &MyActions::open_recording, g.find<MyActions>(),
                   [weak](const QString& id, double seconds) {
                     if (auto p = weak.lock()) p->open(id.toStdString(), seconds >= 0 ? std::optional(seconds) : std::nullopt);
                   });
  return {};
}

void ListPresenter::select(std::optional<std::string> id) {
  {
    // Picking a recording also closes an open folder page, and an empty id clears the selection.
    // The block ends the write access before the refresh reads the view.
    auto v = c.view.write();
    v->selected = std::move(id);
    v->screens.edited_folder.reset();
  }
  c.noted();
  c.show();
}

void ListPresenter::follow_width() {
  App* app = c.g().find<App>();
  // A move of both edges queues two calls. The first plans the rows and sets known_width_ to the
  // new width, so the second finds nothing to do.
  if (title_width(app->note_left - app->sidebar_width) == known_width_) return;
  c.show_with([this](const presenters::State& s) { show_rows(s, c.g()); });
}

void ListPresenter::search(const std::string& text) {
  // The write access ends with this statement, so the refresh below can read the view.
  c.view.write()->search = text;
  c.noted();
  PUT(c.g().find<App>(), search_text, q(text));
  // The search changes the rows and the empty state only.
  c.show_with([this](const presenters::State& s) { show_rows(s, c.g()); });
}

void ListPresenter::pick_sidebar(std::string_view key) {
  {
    auto v = c.view.write();
    v->sidebar = library::Sidebar::from_key(key);
    // Comes after the new sidebar is set, so the selection is settled for the list that will be
    // shown and not the one being left.
    v->settle_selection();
  }
  c.noted();
  c.show();
}

void ListPresenter::open(const std::string& id, std::optional<double> seconds) {
  std::optional<double> moment;
  {
    auto v = c.view.write();
    const Recording* r = v->find(id);
    // Leaves before anything is written, so an unknown id keeps the sidebar, the search and the
    // selection as they were.
    if (!r) return;
    // Goes to the list the recording belongs to and clears the search, which could otherwise hide
    // it.
    v->sidebar = r->is_memo() ? library::Sidebar(library::Sidebar::Memos) : library::Sidebar(library::Sidebar::All);
    v->search.clear();
    v->selected = id;
    if (seconds) {
      static const std::vector<library::Turn> none;
      // Declared outside the call because the transcript pointer may lead into it; it has to live
      // until the turn is found. Without a transcript the moment is looked up among no turns.
      std::optional<library::Transcript> whole;
      const library::Transcript* t = recording::with_turns(*r, whole);
      v->jump = note::turn_start(t ? t->turns : none, *seconds);
      moment = v->jump;
    }
  }
  // Written once the view's write access has ended, so the two are not held together, and before
  // the refresh, so the jump is already there when the note is shown.
  if (moment) c.note.write()->pending_jump = std::pair(id, *moment);
  c.noted();
  PUT(c.g().find<App>(), search_text, QString());
  c.show();
}

void ListPresenter::open_folder_page(const std::string& name) {
  {
    auto v = c.view.write();
    // Page and sidebar are set under one write access, so no reader sees the page of one folder
    // beside the list of another.
    v->screens.edited_folder = name;
    v->sidebar = library::Sidebar::folder(name);
    v->settle_selection();
  }
  c.noted();
  c.show();
}

void ListPresenter::library_changed() {
  // Loaded before write access is taken, so the view stays readable while the library is read.
  // Replacing the vector then ends the life of the old recordings, and pointers into them must not
  // be kept across this call.
  auto fresh = view::load(c.library, c.snapshot);
  {
    auto v = c.view.write();
    v->recordings = std::move(fresh);
    v->settle_selection();
  }
  c.show();
}

void ListPresenter::show_log() {
  // The path is copied out so that read access has ended before the desktop is asked to open it.
  // With nothing selected, or a selection that is no longer loaded, nothing happens.
  std::filesystem::path log;
  {
    auto v = c.view.read();
    if (!v->selected) return;
    const Recording* r = v->find(*v->selected);
    if (!r) return;
    log = r->folder / "run.log";
  }
  if (auto opened = platform::open(log.string()); !opened)
    fmt::print(stderr, "Could not open {}: {}\n", log.string(), opened.error().full());
}
