#include "app/note/transcript.h"

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

#include "app/model/shown.h"

namespace note {
namespace {

// One turn's rows, all but its place in the transcript.
Row lay(const library::Turn& t, const std::vector<Speaker>& speakers, float width) {
  Row row;
  row.speaker = shown::cut(t.speaker);
  for (const auto& s : speakers)
    if (s.label == t.speaker) {
      row.speaker = s.is_owner ? shown::cut(s.display) + " (you)" : shown::cut(s.display);
      row.mine = s.is_owner;
      break;
    }
  row.lines = text::wrap({span(shown::cut(t.text, shown::kTurnChars), 14, 400, false, 0)}, width - 20);
  text::Stacked placed = text::stack(row.lines, 14, 2);
  row.tops.reserve(placed.lines.size());
  for (const auto& [top, size] : placed.lines) row.tops.push_back(top);
  row.height = placed.height + 30;
  row.i = std::uint64_t(t.i);
  row.start = t.start;
  return row;
}

// A few threads that lay out parts of one transcript beside the caller. Text
// measuring keeps its fonts and shaping cache per thread, and each part goes
// to the same thread every time, so a transcript laid out again (another
// width) finds its turns measured.
class Layout {
 public:
  static constexpr std::size_t kHelpers = 3;

  static Layout& shared() {
    static Layout layout;
    return layout;
  }

  // Runs part(0) on the caller and part(1) … part(kHelpers) on the helpers,
  // back when all are done.
  void run(const std::function<void(std::size_t)>& part) {
    std::lock_guard one(running_);
    {
      std::lock_guard lock(m_);
      part_ = &part;
      left_ = kHelpers;
      ++round_;
    }
    wake_.notify_all();
    part(0);
    std::unique_lock lock(m_);
    done_.wait(lock, [&] { return left_ == 0; });
    part_ = nullptr;
  }

 private:
  Layout() {
    for (std::size_t k = 1; k <= kHelpers; ++k)
      helpers_.emplace_back([this, k](std::stop_token stop) { help(stop, k); });
  }
  ~Layout() {
    for (auto& h : helpers_) h.request_stop();
    wake_.notify_all();
  }

  void help(std::stop_token stop, std::size_t k) {
    std::uint64_t seen = 0;
    for (;;) {
      const std::function<void(std::size_t)>* part = nullptr;
      {
        std::unique_lock lock(m_);
        if (!wake_.wait(lock, stop, [&] { return round_ != seen; })) return;
        seen = round_;
        part = part_;
      }
      (*part)(k);
      std::lock_guard lock(m_);
      if (--left_ == 0) done_.notify_one();
    }
  }

  std::mutex running_;
  std::mutex m_;
  std::condition_variable_any wake_;
  std::condition_variable done_;
  const std::function<void(std::size_t)>* part_ = nullptr;
  std::size_t left_ = 0;
  std::uint64_t round_ = 0;
  std::vector<std::jthread> helpers_;  // last: stopped and joined first
};

// Below this many bytes of text a transcript is laid out on the caller alone.
constexpr std::size_t kSharedBytes = 32 * 1024;

}  // namespace

Rows transcript(const Recording& r, float width, bool alone) {
  Rows out;
  if (!r.transcript || r.transcript->turns.empty()) return out;
  const auto& turns = r.transcript->turns;
  auto speakers = Recording::speakers(r);
  out.rows.resize(turns.size());
  std::size_t bytes = 0;
  for (const auto& t : turns) bytes += t.text.size();
  if (alone || bytes < kSharedBytes) {
    for (std::size_t k = 0; k < turns.size(); ++k) out.rows[k] = lay(turns[k], speakers, width);
  } else {
    // Parts of about equal text, in turn order.
    constexpr std::size_t parts = Layout::kHelpers + 1;
    std::vector<std::size_t> ends(parts, turns.size());
    std::size_t sum = 0, p = 0;
    for (std::size_t k = 0; k < turns.size() && p + 1 < parts; ++k) {
      sum += turns[k].text.size();
      if (sum * parts >= bytes * (p + 1)) ends[p++] = k + 1;
    }
    Layout::shared().run([&](std::size_t part) {
      for (std::size_t k = part == 0 ? 0 : ends[part - 1]; k < ends[part]; ++k)
        out.rows[k] = lay(turns[k], speakers, width);
    });
  }
  float y = 0;
  for (auto& row : out.rows) {
    row.y = y;
    y += row.height + 6;
  }
  out.height = y - 6 + 18;
  return out;
}

}  // namespace note

namespace note_view {
namespace {

// Lines [from, to) of a row, at their y from the first one's.
std::vector<TextLine> block(const note::Row& row, std::size_t from, std::size_t to) {
  std::vector<TextLine> out;
  out.reserve(to - from);
  for (std::size_t i = from; i < to; ++i) out.push_back({runs(row.lines[i]), 14, row.tops[i] - row.tops[from]});
  return out;
}

}  // namespace

void lay_out(Following& f, const Pane& pane, const Recording& r, bool alone) {
  float visible = body_height(pane, r) - 44;
  float w = pane.width - column_width(pane, r) - 1 - 30;
  std::vector<Speaker> speakers = Recording::speakers(r);
  static const std::vector<library::Turn> no_turns;
  const std::vector<library::Turn>& turns = r.transcript ? r.transcript->turns : no_turns;
  if (f.rows_id == r.meta.id && f.rows_width == w && f.rows_speakers == speakers && f.rows_turns == turns) return;
  // The same recording wrapped again (another width): the turn at the top of
  // the view stays there, as far into it by its share of its height.
  std::optional<std::pair<std::uint64_t, float>> top;
  if (f.rows_id == r.meta.id && f.scroll > 0) {
    auto at = std::upper_bound(f.rows.rows.begin(), f.rows.rows.end(), f.scroll,
                               [](float y, const note::Row& row) { return y < row.y; });
    if (at != f.rows.rows.begin()) {
      const note::Row& row = *(at - 1);
      top = std::pair(row.i, row.height > 0 ? std::min((f.scroll - row.y) / row.height, 1.f) : 0.f);
    }
  }
  f.rows = note::transcript(r, w - pane.scroller, alone);
  if (f.rows.height <= visible && pane.scroller > 0) f.rows = note::transcript(r, w, alone);
  if (top)
    for (const note::Row& row : f.rows.rows)
      if (row.i == top->first) {
        float y = std::clamp(row.y + top->second * row.height, 0.f, std::max(f.rows.height + 1.5f - visible, 0.f));
        f.scroll = snap(y, pane.scale);
        ++f.seq;
        break;
      }
  f.rows_id = r.meta.id;
  f.rows_width = w;
  f.rows_speakers = std::move(speakers);
  f.rows_turns = turns;
}

Prepared prepare(const Pane& pane, const Recording& r) {
  Prepared out{.laid = {}, .pane = pane, .visible = body_height(pane, r) - 44};
  // On its own thread alone: the main thread is drawing the first frame.
  if (pane.width > 0) lay_out(out.laid, pane, r, true);
  return out;
}

bool take(Following& f, Prepared prepared, const Pane& pane, const Recording& r) {
  // Made for another pane or body height: the fit of the scroller may differ.
  if (!(prepared.pane == pane) || prepared.visible != body_height(pane, r) - 44) return false;
  if (prepared.laid.rows_id != r.meta.id) return false;
  f.rows = std::move(prepared.laid.rows);
  f.rows_id = std::move(prepared.laid.rows_id);
  f.rows_width = prepared.laid.rows_width;
  f.rows_speakers = std::move(prepared.laid.rows_speakers);
  f.rows_turns = std::move(prepared.laid.rows_turns);
  return true;
}

TranscriptModel transcript(Following& f, const Pane& pane, const Recording& r, std::optional<std::int64_t> current,
                           bool playing) {
  TranscriptModel out;
  float visible = body_height(pane, r) - 44;
  // Until the pane has its size there is nothing to measure for: a width of
  // nothing would make a line of every word.
  static const note::Rows unsized;
  bool sized = pane.width > 0;
  if (sized) lay_out(f, pane, r);
  const note::Rows& built = sized ? f.rows : unsized;
  const auto& rows = built.rows;
  const note::Row* head = nullptr;
  if (current)
    for (const auto& row : rows)
      if (std::int64_t(row.i) == *current) {
        head = &row;
        break;
      }

  out.height = built.height + (current ? 1.5f : 0);
  out.follow_text = f.away ? "paused following" : "follows the audio";
  out.following = f.away;
  if (!r.transcript || r.transcript->turns.empty())
    out.empty_text = Recording::run_state(r) == RunState::Processing
                         ? "The transcript appears once the speakers are named."
                         : "No transcript.";

  if (sized && current != f.followed) {
    f.followed = current;
    if (head && !f.away) {
      float target = std::min(std::max(head->y + 0.15f * (head->height + 1.5f) - 0.15f * visible, 0.f),
                              std::max(built.height + 1.5f - visible, 0.f));
      f.scroll = snap(target, pane.scale);
      ++f.seq;
    }
  }

  auto near = [&](float y, float height) { return y + height >= f.scroll - 900 && y <= f.scroll + visible + 900; };
  float line = text::line_height(14);
  for (const auto& row : rows) {
    if (!near(row.y, row.height)) continue;
    TurnRow t;
    t.speaker = row.speaker;
    bool blocks = row.lines.size() > kBlockLines;
    if (!blocks) t.lines = lines(row.lines, 14, 2);
    t.time_text = runs(one_line(note::clock_text(row.start), 12, 400, true, 1));
    bool is_head = current && std::int64_t(row.i) == *current;
    t.playing = is_head ? (playing ? 2 : 1) : 0;
    t.y = row.y;
    t.height = row.height;
    if (head) {
      if (row.y > head->y) t.y += 1.5f;
      if (row.y == head->y) t.height += 1.5f;
    }
    t.start = float(row.start);
    t.mine = row.mine;
    float text_y = t.y + (t.playing ? 25.5f : 24);
    out.turns.push_back(std::move(t));
    if (!blocks) continue;
    for (std::size_t from = 0, part = 1; from < row.lines.size(); from += kBlockLines, ++part) {
      std::size_t to = std::min(from + kBlockLines, row.lines.size());
      float y = text_y + row.tops[from];
      float height = row.tops[to - 1] + line - row.tops[from];
      if (!near(y, height)) continue;
      TurnRow b;
      b.lines = block(row, from, to);
      b.part = std::int32_t(part);
      b.start = float(row.start);
      b.y = y;
      b.height = height;
      b.mine = row.mine;
      out.turns.push_back(std::move(b));
    }
  }
  out.scroll = f.scroll;
  out.seq = f.seq;
  return out;
}

void scrolled(Following& f, float position) {
  f.scroll = position;
  f.away = true;
}

void follow(Following& f) {
  f.away = false;
  f.followed.reset();
}

}  // namespace note_view
