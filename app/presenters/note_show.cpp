// The note screen's refresh: settle() brings the note view to the selected
// recording (view state reset on a change of recording, the player brought
// along) and builds the header, column, transcript and player; show() copies
// what it built into the Note global, row by row.
#include <cmath>
#include <utility>

#include "app/controller.h"
#include "app/model/filing.h"
#include "app/model/library_list.h"
#include "app/model/word_fixes.h"
#include "app/presenters/menus.h"
#include "app/presenters/note.h"
#include "app/presenters/processing.h"
#include "platform/audio/audio.h"

namespace {

// The window's symbols are square: as wide as their size.
float icon_width(std::string_view, std::uint16_t, float size) { return size; }

QVariantList runs(const std::vector<note_view::Run>& list) {
  QVariantList out;
  for (const auto& r : list)
    out.push_back(QVariant::fromValue(Run{.icon = q(r.icon),
                                          .text = q(r.text),
                                          .size = r.size,
                                          .icon_size = r.icon_size,
                                          .icon_weight = int(r.icon_weight),
                                          .tone = int(r.tone),
                                          .weight = int(r.weight),
                                          .width = r.width,
                                          .x = r.x,
                                          .marked = r.marked,
                                          .tabular = r.tabular}));
  return out;
}

QVariantList lines(const std::vector<note_view::TextLine>& list) {
  QVariantList out;
  for (const auto& l : list) out.push_back(QVariant::fromValue(TextLine{.runs = runs(l.runs), .size = l.size, .y = l.top}));
  return out;
}

QVariantList lines(const std::vector<text::Line>& wrapped, float size, float gap) {
  return lines(note_view::lines(wrapped, size, gap));
}

QVariantList placed(const std::vector<note::Placed>& chips) {
  QVariantList out;
  for (const auto& w : chips)
    out.push_back(QVariant::fromValue(
        Placed{.text = q(w.text), .x = w.x, .y = w.y, .width = w.width, .height = w.height, .kind = int(w.kind)}));
  return out;
}

QVariant item(const note::Item& i) {
  QVariantList parts;
  for (const auto& b : i.fix_parts)
    parts.push_back(QVariant::fromValue(
        FixButton{.text = q(b.text), .choice = int(b.choice), .weight = int(b.weight), .enabled = b.enabled}));
  NoteItem row{.meta_lines = lines(i.meta_lines, 12, 0),
               .fix_parts = parts,
               .checked = i.checked,
               .tag = q(i.tag),
               .dimmed = i.dimmed,
               .height = i.height,
               .id = q(i.id),
               .kind = int(i.kind),
               .lines = lines(i.lines, 14, 2),
               .label = q(i.label),
               .side_width = i.side_width,
               .detail = q(i.detail),
               .words = placed(i.words),
               .large = i.large,
               .current = i.current,
               .icon = q(i.icon),
               .text_width = i.text_width,
               .time = float(i.time),
               .text = q(i.text),
               .tone = int(i.tone),
               .top_gap = i.top_gap};
  return QVariant::fromValue(row);
}

// The menu of a header fact, by its key.
QVariantList fact_menu(const note::Fact& f, const Recording& r, const view::State& v) {
  QVariantList out;
  auto entry = [&](std::string key, std::string icon, std::string title, bool separator = false) {
    out.push_back(QVariant::fromValue(MenuEntry{.key = q(key), .icon = q(icon), .title = q(title), .separator = separator}));
  };
  if (f.key == "kind") {
    bool memo = r.is_memo();
    entry("conversation", "", memo ? "Conversations" : "\u2713 Conversations");
    entry("memo", "", memo ? "\u2713 Memos" : "Memos");
  } else if (f.key == "folder") {
    for (const auto& name : library::folders(v.recordings, v.prefs.folders, v.prefs.folder_order)) {
      auto icon = v.prefs.folder_icons.find(name);
      bool here = r.state->folder && *r.state->folder == name;
      entry("folder=" + name, icon != v.prefs.folder_icons.end() ? icon->second : "folder",
            (here ? "\u2713 " : "") + name);
    }
    if (r.state->folder) {
      entry("", "", "", true);
      entry("none", "", "No Folder");
    }
  }
  return out;
}

// "Your memos will show here." and the like, by the sidebar choice.
std::pair<std::string, std::string> empty_texts(const view::State& v) {
  if (v.sidebar.key() == "memos") {
    bool any = std::any_of(v.recordings.begin(), v.recordings.end(), [](const Recording& r) { return r.is_memo(); });
    return {any ? "Select a memo." : "Your memos will show here.",
            "Think out loud: kavro keeps the ideas, the things to do and the open questions."};
  }
  return {v.recordings.empty() ? "Your conversations will show here." : "Select a conversation.",
          "Pick one in the list to read its summary and transcript side by side."};
}

// A bar's key in the speaker strip: its lane and where it starts.
QString bar_key(const QVariant& v) {
  LaneBar b = v.value<LaneBar>();
  return QString::number(b.lane) + "/" + QString::number(b.x);
}

// A recording's key in the items model: kind and id, or kind and top.
QString item_key(const QVariant& v) {
  NoteItem i = v.value<NoteItem>();
  return QString::number(i.kind) + "|" + (i.id.isEmpty() ? QString::number(i.top_gap) : i.id);
}

// The transcript's rows by their start and block (by place when they are
// another recording's, so the turns shown keep their delegates), its follow
// state and scroll request.
void show_transcript(Note* note, const note_view::TranscriptModel& t, bool other_recording = false) {
  QVariantList turns;
  turns.reserve(qsizetype(t.turns.size()));
  for (const auto& row : t.turns)
    turns.push_back(QVariant::fromValue(TurnRow{.speaker = q(row.speaker),
                                                .lines = lines(row.lines),
                                                .time_runs = runs(row.time_text),
                                                .mark = row.playing,
                                                .height = row.height,
                                                .start = row.start,
                                                .y = row.y,
                                                .is_me = row.mine,
                                                .part = row.part}));
  auto key = [](const QVariant& v) {
    TurnRow t = v.value<TurnRow>();
    return t.part ? QString::number(t.start) + "/" + QString::number(t.part) : QString::number(t.start);
  };
  if (other_recording)
    note->turns->update_in_place(turns, key, [](const QVariant&, const QVariant&) { return true; });
  else
    note->turns->update(turns, key);
  PUT(note, following, t.following);
  PUT(note, follow_text, q(t.follow_text));
  PUT(note, transcript_empty_text, q(t.empty_text));
  PUT(note, transcript_height, double(t.height));
  PUT(note, transcript_scroll, double(t.scroll));
  PUT(note, transcript_scroll_seq, int(t.seq));
}

// The recording's levels and player, and the audio.wav they were loaded from.
void load_audio(NoteView& nv, const Recording& r) {
  nv.audio_stamp = stamp_of(r.folder / "audio.wav");
  nv.levels = levels::load(r.folder);
  nv.player.load(note_view::strip_input(r));
}

note_view::Pane pane_of(const NoteView& nv, const Recording& r) {
  return {nv.width,           nv.height, nv.split, nv.scale, float(nv.scrollbar_width), nv.levels.has_value(),
          nv.last_correction && nv.last_correction->id == r.meta.id};
}

}  // namespace

void NotePresenter::show_clock(Note* note, const note_view::Clock& clock) {
  PUT(note, playing, clock.playing);
  note->clock_runs->update(runs(clock.runs), [](const QVariant& v) { return QString::number(v.value<Run>().x); });
  PUT(note, clock_width, double(clock.width));
  PUT(note, rate_text, q(clock.rate_text));
  PUT(note, progress, double(clock.progress));
}

bool NotePresenter::show_turn(bool scrolled) {
  {
    auto v = c.view.read();
    auto n = c.note.write();
    NoteView& nv = *n;
    const Recording* r = v->selected ? v->find(*v->selected) : nullptr;
    if (!r || nv.state != NoteState::Note || nv.recording != r->meta.id) return false;
    // A scroll needs no audio; a turn change is the loaded audio's.
    bool holds = note_view::holds(nv.player, *r);
    if (!holds && !scrolled) return false;
    if (holds && nv.player.current) nv.shown.playing = std::uint64_t(*nv.player.current);
    nv.transcript = note_view::transcript(nv.following, pane_of(nv, *r), *r, holds ? nv.player.current : std::nullopt,
                                          holds && nv.player.playing);
  }
  auto n = c.note.read();
  show_transcript(c.g().find<Note>(), n->transcript);
  show_clock(c.g().find<Note>(), n->shown_player.clock);
  return true;
}

void NotePresenter::settle() {
  auto v = c.view.read();
  auto n = c.note.write();
  NoteView& nv = *n;
  const Recording* r = v->selected ? v->find(*v->selected) : nullptr;
  nv.scale = float(c.app->scale());
  // The window's first frame draws the list: the open note is made for the
  // frame after it, as a recording newly opened.
  if (r && c.library_read.note_after_frame) {
    nv.state = NoteState::Held;
    // Its transcript is laid out meanwhile, as the refresh after the frame
    // will lay it out: the recording with its turns and note, and its levels.
    if (!prepared_ && nv.width > 0)
      prepared_ = Job<note_view::Prepared>::start([r = *r, pane = pane_of(nv, *r)]() mutable {
        recording::hold(r);
        pane.has_levels = levels::load(r.folder).has_value();
        return note_view::prepare(pane, r);
      });
    return;
  }
  std::optional<std::string> id = r ? std::optional(r->meta.id) : std::nullopt;
  if (id != nv.recording) {
    nv.recording = id;
    nv.shown = note::Shown{};
    nv.fix_undo.reset();
    nv.following.away = false;
    nv.following.followed.reset();
    nv.following.scroll = 0;
    ++nv.following.seq;
    nv.tab.reset();
    nv.column_scroll = r && r->note && r->note->kind == "memo" ? 4 : 0;
    ++nv.column_seq;
    if (!r) {
      nv.levels.reset();
      nv.audio_stamp.reset();
      nv.player.unload();
    } else {
      load_audio(nv, *r);
    }
  } else if (r && stamp_of(r->folder / "audio.wav") != nv.audio_stamp) {
    // The shown recording's audio appeared or was written again.
    load_audio(nv, *r);
  } else if (r && nv.player.turns.empty() && r->transcript && !r->transcript->turns.empty()) {
    // Turns read after the recording was loaded (a reload whose turns did not read at first).
    nv.player.take_turns(note_view::strip_input(*r));
  }
  if (!r) {
    nv.state = NoteState::Empty;
    return;
  }
  // A moment the recording was opened at, once its player is loaded.
  if (auto pending = std::exchange(nv.pending_jump, std::nullopt); pending && pending->first == r->meta.id) {
    if (nv.player.audio)
      nv.player.seek(false, pending->second);
    else
      nv.player.clock = std::max(pending->second, 0.0);
  }
  nv.state = r->note || r->run_state() == RunState::Done ? NoteState::Note : NoteState::Pipeline;
  note::header(nv.header, *r, [&](std::string_view folder) {
    auto icon = v->prefs.folder_icons.find(std::string(folder));
    return icon != v->prefs.folder_icons.end() ? icon->second : std::string("folder");
  });
  note_view::Pane pane = pane_of(nv, *r);
  auto ahead = std::exchange(prepared_, std::nullopt);
  if (nv.state == NoteState::Note) {
    if (nv.player.current) nv.shown.playing = std::uint64_t(*nv.player.current);
    note_view::ColumnModel built = note_view::column(pane, *r, nv.vocabulary, nv.shown, nv.tab, icon_width);
    nv.tabs = std::move(built.tabs);
    nv.show_tabs = built.show_tabs;
    nv.column_empty_text = std::move(built.empty_text);
    nv.column = std::move(built.column);
    if (ahead) {
      ahead->wait();
      if (auto laid = ahead->take()) note_view::take(nv.following, std::move(*laid), pane, *r);
    }
    bool holds = note_view::holds(nv.player, *r);
    nv.transcript = note_view::transcript(nv.following, pane, *r, holds ? nv.player.current : std::nullopt,
                                          holds && nv.player.playing);
  }
  nv.shown_player = note_view::player(nv.player, *r, nv.levels, nv.strip_width);
}

void NotePresenter::show(const presenters::State& s, Globals& g) {
  Note* note = g.find<Note>();
  const NoteView& n = s.note;
  // The reason to wait goes with the call.
  Toast* toast = g.find<Toast>();
  if (!audio::playback_held() && toast->text == QLatin1String(kPlaybackWaits)) PUT(toast, text, QString());
  const Recording* r = s.view.selected ? s.view.find(*s.view.selected) : nullptr;
  PUT(note, split, n.split);
  PUT(note, state, r ? n.state : int(NoteState::Empty));
  if (r && n.state == NoteState::Held) return;
  if (!r) {
    auto [title, text] = empty_texts(s.view);
    PUT(note, empty_title, q(title));
    PUT(note, empty_text, q(text));
    return;
  }

  // Another recording's rows keep the delegates of the rows of the same
  // kind at the same place.
  const bool other = rows_of_ != r->meta.id;
  rows_of_ = r->meta.id;

  // The player first: its height is the columns' (made before their rows
  // come, so no row is made for a taller column and dropped).
  const note_view::PlayerModel& p = n.shown_player;
  if (n.state == NoteState::Note) PUT(note, can_play, p.can_play);
  PUT(note, loaded, p.loaded);
  PUT(note, has_audio, p.has_audio);
  PUT(note, play_held, audio::playback_held());
  show_clock(note, p.clock);
  PUT(note, has_levels, p.has_levels);
  PUT(note, strip_height, double(p.strip_height));
  QVariantList lanes, bars;
  for (const auto& l : p.lanes) lanes.push_back(QVariant::fromValue(Lane{.name = q(l.name), .mine = l.own}));
  for (const auto& b : p.bars)
    bars.push_back(
        QVariant::fromValue(LaneBar{.level = b.level, .lane = int(b.lane), .width = b.width, .x = b.x, .y = b.y}));
  // Row by row: a refresh that keeps the strip makes no bar anew, and
  // another recording's bars take the places of the bars before.
  note->lanes->update(std::move(lanes), "name");
  if (other)
    note->bars->update_in_place(std::move(bars), bar_key, [](const QVariant&, const QVariant&) { return true; });
  else
    note->bars->update(std::move(bars), bar_key);

  // The header.
  const note::Header& h = n.header;
  PUT(note, title, q(h.title_head));
  PUT(note, subtitle, q(h.title_tail));
  // The title style: 28 px, letter spacing -0.56, weight 700, the display face.
  auto title_width = [](const std::string& t) {
    double sum = 0;
    if (!t.empty())
      for (const auto& [at, advance] : *text::advances(28, -0.56f, 700, 1, false, t)) sum += advance;
    return sum;
  };
  PUT(note, title_width, h.title_head.empty() ? 0.0 : title_width(h.title_head + " "));
  PUT(note, subtitle_width, title_width(h.title_tail) + 0.56);
  QVariantList facts;
  for (const auto& f : h.facts)
    facts.push_back(QVariant::fromValue(Fact{.key = q(f.key),
                                             .icon = q(f.icon),
                                             .text = q(f.text),
                                             .enabled = f.enabled != 0,
                                             .clickable = f.clickable != 0,
                                             .aside = f.aside != 0,
                                             .menu = fact_menu(f, *r, s.view)}));
  note->facts->update(facts, "key");
  std::pair<std::string, std::string> event;
  if (r->calendar)
    if (auto line = filing::event_line(*r->calendar)) event = *line;
  PUT(note, event_text, q(event.first));
  PUT(note, event_detail, q(event.second));
  QVariantList people;
  for (const auto& p : h.people) people.push_back(QVariant::fromValue(Person{.name = q(p.name), .state = int(p.state)}));
  note->people->update(people, "name");
  PUT(note, pending, h.pending);
  std::string undo;
  if (n.last_correction && n.last_correction->id == r->meta.id)
    undo = corrections::undo_text(n.last_correction->correction, n.last_correction->count);
  PUT(note, undo_text, q(undo));
  PUT(note, is_memo, r->note && r->note->kind == "memo");

  if (n.state == NoteState::Pipeline) {
    processing_pane::show(s, g);
  } else {
    // The column.
    QVariantList tabs;
    for (const auto& t : n.tabs)
      tabs.push_back(QVariant::fromValue(Tab{.count_runs = runs(t.count_runs),
                                             .key = q(t.key),
                                             .label = q(t.label),
                                             .width = t.width,
                                             .selected = t.selected,
                                             .flagged = t.flagged}));
    note->tabs->update(tabs, "key");
    PUT(note, show_tabs, n.show_tabs);
    PUT(note, column_empty_text, q(n.column_empty_text));
    QVariantList items;
    items.reserve(qsizetype(n.column.rows.size()));
    for (const auto& i : n.column.rows) items.push_back(item(i));
    if (other)
      note->items->update_in_place(items, item_key, [](const QVariant& a, const QVariant& b) {
        return a.value<NoteItem>().kind == b.value<NoteItem>().kind;
      });
    else
      note->items->update(items, item_key);
    PUT(note, column_height, double(n.column.height));
    PUT(note, column_scroll, double(n.column_scroll));
    PUT(note, column_scroll_seq, int(n.column_seq));

    show_transcript(note, n.transcript, other);
  }
}
