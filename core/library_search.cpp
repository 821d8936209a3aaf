#include "core/library_search.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <limits>
#include <mutex>
#include <cstring>

#include <sched.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/library_index.h"
#include "core/parallel.h"
#include "core/strings.h"
#include "core/unicode.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace search {

namespace {

inline bool word_before(std::string_view s, std::size_t at) {
  if (at == 0) return false;
  unsigned char b = static_cast<unsigned char>(s[at - 1]);
  if (b < 0x80) return unicode::is_word(b);
  std::size_t i = at;
  return unicode::is_word(unicode::previous(s, i));
}

inline bool word_after(std::string_view s, std::size_t at) {
  if (at >= s.size()) return false;
  unsigned char b = static_cast<unsigned char>(s[at]);
  if (b < 0x80) return unicode::is_word(b);
  std::size_t i = at;
  return unicode::is_word(unicode::next(s, i));
}

// Start of the first occurrence of needle in hay at or after from, or npos.
// Compares the needle's first and last bytes sixteen places at a time and
// checks the rest only where both agree.
std::size_t find_bytes(std::string_view hay, std::string_view needle, std::size_t from) {
  const std::size_t n = hay.size(), k = needle.size();
  if (k == 0 || from > n || n - from < k) return std::string_view::npos;
  const char* h = hay.data();
#ifdef __SSE2__
  if (k >= 2) {
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i last = _mm_set1_epi8(needle[k - 1]);
    std::size_t i = from;
    for (; i + k - 1 + 16 <= n; i += 16) {
      __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i));
      __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + k - 1));
      unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
      while (mask != 0) {
        std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
        if (std::memcmp(h + at + 1, needle.data() + 1, k - 2) == 0) return at;
        mask &= mask - 1;
      }
    }
    from = i;
  }
#endif
  const void* p = memmem(h + from, n - from, needle.data(), k);
  return p == nullptr ? std::string_view::npos : static_cast<std::size_t>(static_cast<const char*>(p) - h);
}

}  // namespace

std::vector<Term> terms(std::string_view query) {
  const std::string folded = library::fold(query);
  std::vector<Term> out;
  for (std::string_view w : unicode::words(folded)) out.push_back(Term{std::string(w)});
  return out;
}

std::size_t find(std::string_view s, const Term& term, std::size_t from) {
  const std::string& n = term.text;
  if (n.empty()) return std::string_view::npos;
  while (from + n.size() <= s.size()) {
    std::size_t at = find_bytes(s, n, from);
    if (at == std::string_view::npos) break;
    if (!word_before(s, at)) return at;
    from = at + 1;
  }
  return std::string_view::npos;
}

std::size_t count(std::string_view s, const Term& term) {
  std::size_t n = 0;
  for (std::size_t at = find(s, term, 0); at != std::string_view::npos; at = find(s, term, at + term.text.size()))
    ++n;
  return n;
}

bool whole_word(std::string_view s, const Term& term) {
  for (std::size_t at = find(s, term, 0); at != std::string_view::npos; at = find(s, term, at + term.text.size()))
    if (!word_after(s, at + term.text.size())) return true;
  return false;
}

}  // namespace search

namespace library {

namespace {

using search::Term;

// Buffers one worker reuses from recording to recording.
struct Scratch {
  std::string record, summary, transcript, body, head_raw, head;
  std::vector<std::string_view> lines;    // lines as stored, in body order
  std::vector<std::size_t> line_starts;   // where each of them starts in body
  std::vector<char> searched;             // whether each of them is searched
  std::vector<std::vector<std::size_t>> positions;  // per term, the line of each match
  std::vector<std::pair<std::size_t, std::size_t>> line_terms;
  std::vector<std::size_t> head_counts;  // per term, its matches in the head
  bool own_table = false;  // this worker's thread has its own descriptor table
};

struct Hit {
  Json value;
  std::int64_t score = 0;
  std::string id;
  std::size_t index = 0;
};

// Result order: higher score first, then id, then folder order.
bool better(std::int64_t score, const std::string& id, std::size_t index, const Hit& than) {
  if (score != than.score) return score > than.score;
  if (id != than.id) return id < than.id;
  return index < than.index;
}
bool operator<(const Hit& a, const Hit& b) { return better(a.score, a.id, a.index, b); }

// The first limit hits' places among all workers' hits so far, shared: a
// hit that would not be among them is never among the first limit at the
// end. Its score is read without the lock; only a tie takes it.
class Floor {
 public:
  explicit Floor(std::uint64_t limit) : limit_(limit) {}

  // Whether a hit so placed would be among the first limit so far.
  bool admits(std::int64_t score, const std::string& id, std::size_t index) {
    std::int64_t worst = worst_.load(std::memory_order_relaxed);
    if (score != worst) return score > worst;
    std::lock_guard<std::mutex> guard(lock_);
    return places_.size() < limit_ || better(score, id, index, places_.front());
  }
  void add(const Hit& hit) {
    std::lock_guard<std::mutex> guard(lock_);
    places_.push_back(Hit{{}, hit.score, hit.id, hit.index});
    std::push_heap(places_.begin(), places_.end());
    if (places_.size() > limit_) {
      std::pop_heap(places_.begin(), places_.end());
      places_.pop_back();
    }
    if (places_.size() == limit_) worst_.store(places_.front().score, std::memory_order_relaxed);
  }

 private:
  std::uint64_t limit_;
  // The worst score among the first limit once there are that many.
  std::atomic<std::int64_t> worst_{std::numeric_limits<std::int64_t>::min()};
  std::mutex lock_;
  std::vector<Hit> places_;  // a heap of values without cards, the worst on top
};

// The best hits one worker has seen, at most limit of them, the worst on top.
struct Best {
  std::uint64_t limit;
  Floor* floor;
  std::vector<Hit> hits;  // a heap
  // Whether a hit so scored would be kept.
  bool wants(std::int64_t score, const std::string& id, std::size_t index) const {
    if (!floor->admits(score, id, index)) return false;
    return hits.size() < limit || better(score, id, index, hits.front());
  }
  void add(Hit hit) {
    floor->add(hit);
    hits.push_back(std::move(hit));
    std::push_heap(hits.begin(), hits.end());
    if (hits.size() > limit) {
      std::pop_heap(hits.begin(), hits.end());
      hits.pop_back();
    }
  }
};

// Calls f with each line of text (split at line feeds, a carriage return
// before a line feed removed).
template <class F>
void each_line(std::string_view text, F&& f) {
  std::size_t i = 0;
  while (i < text.size()) {
    const void* q = std::memchr(text.data() + i, '\n', text.size() - i);
    if (q == nullptr) {
      f(text.substr(i));
      return;
    }
    std::size_t nl = static_cast<std::size_t>(static_cast<const char*>(q) - text.data());
    std::size_t stop = nl > i && text[nl - 1] == '\r' ? nl - 1 : nl;
    f(text.substr(i, stop - i));
    i = nl + 1;
  }
}

bool timed(std::string_view line) { return line.size() >= 2 && line[0] == '[' && line[1] >= '0' && line[1] <= '9'; }

// Folds a whole text onto the body, with one line entry per line of it;
// keep tells which lines are searched. Folding never makes or removes a line
// feed and never looks across one, so the folded lines are the lines folded.
template <class Keep>
void add_text(Scratch& s, std::string_view text, Keep&& keep) {
  std::size_t at = s.body.size();
  fold_into(text, s.body);
  s.body.push_back('\n');
  each_line(text, [&](std::string_view raw) {
    s.lines.push_back(raw);
    s.line_starts.push_back(at);
    s.searched.push_back(keep(raw));
    const void* q = std::memchr(s.body.data() + at, '\n', s.body.size() - at);
    at = static_cast<std::size_t>(static_cast<const char*>(q) - s.body.data()) + 1;
  });
}

// The most a recording's head can add to its score: each term matched
// (1000), whole in the head (100) and in the head (200); and its body: one
// point a match, at most kBodyMost.
constexpr std::int64_t kHeadMost = 1000 + 100 + 200;
constexpr std::size_t kBodyMost = 50;

// Scores one recording and keeps it among best when it is a hit good
// enough to be kept; excerpts are made only then. A recording that could
// not be kept with the most points is left unread; its head (small files)
// is read next, and one that could not be kept with every body point added
// to the head's is left before its body is read.
void score(const files::Within& library, const files::OpenFolder& root, const std::string& name, std::size_t index,
           const std::vector<Term>& terms, const std::optional<std::string>& after,
           const std::optional<std::string>& before, Scratch& s, Best& best) {
  // The id is the card's: the folder's name as valid UTF-8.
  std::string id = unicode::to_valid_utf8(name);
  const std::size_t n = terms.size();
  const std::int64_t body_most = static_cast<std::int64_t>(kBodyMost * n);
  if (!best.wants(kHeadMost * static_cast<std::int64_t>(n) + body_most, id, index)) return;

  // The card's files; only folders whose meta.json is a regular file are
  // recordings, and reading it tells, without a separate look-up. The
  // card's day is meta.json's, so one outside the bounds is left before the
  // other two are read; the card itself is made only for a hit kept.
  const files::OpenFolder dir(root, name);
  TextFile meta_file = read_file(dir, "meta.json", s.record);
  if (meta_file == TextFile::Missing || meta_file == TextFile::NotRegular) return;
  if (meta_file == TextFile::Unreadable && !has_meta(library, dir.path())) return;
  Json meta = meta_file == TextFile::Text ? object_of(s.record) : Json::object();
  if (!within(meta, after, before)) return;
  Json calendar = read_text(dir, "calendar.json", s.record) ? object_of(s.record) : Json::object();
  Json speakers = read_text(dir, "speakers.json", s.record) ? object_of(s.record) : Json::object();

  // The head: title, event, attendees and speakers.
  s.head_raw.clear();
  head_texts(meta, calendar, speakers, [&](const std::string& text) {
    if (!s.head_raw.empty()) s.head_raw.push_back(' ');
    s.head_raw += text;
  });
  s.head.clear();
  fold_into(s.head_raw, s.head);
  s.head_counts.assign(n, 0);
  std::int64_t whole = 0, in_head = 0;
  for (std::size_t t = 0; t < n; ++t) {
    s.head_counts[t] = search::count(s.head, terms[t]);
    if (s.head_counts[t] == 0) continue;
    ++in_head;
    if (search::whole_word(s.head, terms[t])) ++whole;
  }
  const std::int64_t head_points = 100 * whole + 200 * in_head;
  if (!best.wants(1000 * static_cast<std::int64_t>(n) + head_points + body_most, id, index)) return;

  // The body: every line of the summary, then the timed transcript lines.
  read_text(dir, "synthese.md", s.summary);
  read_text(dir, "transcript.md", s.transcript);
  s.body.clear();
  s.lines.clear();
  s.line_starts.clear();
  s.searched.clear();
  add_text(s, s.summary, [](std::string_view) { return true; });
  add_text(s, s.transcript, timed);

  s.positions.resize(n);
  std::int64_t body_points = 0, matched = 0;
  for (std::size_t t = 0; t < n; ++t) {
    auto& pos = s.positions[t];
    pos.clear();
    std::size_t line = 0;
    for (std::size_t at = search::find(s.body, terms[t]); at != std::string::npos;
         at = search::find(s.body, terms[t], at + terms[t].text.size())) {
      while (line + 1 < s.line_starts.size() && s.line_starts[line + 1] <= at) ++line;
      if (s.searched[line]) pos.push_back(line);
    }
    body_points += static_cast<std::int64_t>(std::min(pos.size(), kBodyMost));
    if (s.head_counts[t] + pos.size() >= 1) ++matched;
  }
  if (matched == 0) return;
  const std::int64_t points = 1000 * matched + head_points + body_points;
  if (!best.wants(points, id, index)) return;
  Json matched_terms = Json::array();
  for (std::size_t t = 0; t < n; ++t)
    if (!s.positions[t].empty() || s.head_counts[t] > 0) matched_terms.push_back(terms[t].text);

  // Excerpt lines: lines holding the most terms first, then body order.
  s.line_terms.clear();
  for (std::size_t t = 0; t < n; ++t) {
    std::size_t last = std::string::npos;
    for (std::size_t line : s.positions[t]) {
      if (line != last) s.line_terms.emplace_back(line, t);
      last = line;
    }
  }
  std::sort(s.line_terms.begin(), s.line_terms.end());
  std::vector<std::pair<std::size_t, std::size_t>> lines;  // (line, count)
  for (const auto& [line, t] : s.line_terms) {
    if (!lines.empty() && lines.back().first == line)
      ++lines.back().second;
    else
      lines.emplace_back(line, 1);
  }
  std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  if (lines.size() > 3) lines.resize(3);
  Json excerpts = Json::array();
  for (const auto& [line, count] : lines) excerpts.push_back(excerpt(s.lines[line], terms));

  Hit hit;
  hit.score = points;
  hit.id = std::move(id);
  hit.index = index;
  Json c = card_of(name, meta, calendar, speakers);
  c["matched"] = std::move(matched_terms);
  c["excerpts"] = std::move(excerpts);
  hit.value = std::move(c);
  best.add(std::move(hit));
}

}  // namespace

std::string excerpt(std::string_view line, const std::vector<Term>& terms) {
  const std::string folded = fold(line);
  std::size_t anchor = std::string::npos;
  for (const Term& t : terms) {
    std::size_t at = search::find(folded, t);
    if (at == std::string::npos) continue;
    std::size_t chars = unicode::length(std::string_view(folded).substr(0, at));
    anchor = std::min(anchor, chars);
  }
  if (anchor == std::string::npos) anchor = 0;
  const std::size_t start = anchor < 100 ? 0 : anchor - 100;
  const std::size_t total = unicode::length(line);
  const std::size_t b = unicode::offset_of(line, start);
  std::string_view rest = line.substr(b);
  std::string_view window = rest.substr(0, unicode::offset_of(rest, 300));

  std::string out;
  if (start != 0) out += "\u2026";
  out.append(strings::trim_unicode(window));
  if (start + 300 < total) out += "\u2026";
  return out;
}

Result<std::vector<Json>> search(const fs::path& data, std::string_view query, const std::optional<std::string>& after,
                                 const std::optional<std::string>& before, std::uint64_t limit) {
  auto from = TRY(day(after, "after"));
  auto to = TRY(day(before, "before"));
  const std::vector<Term> query_terms = search::terms(query);
  std::vector<Json> out;
  if (limit == 0 || query_terms.empty()) return out;

  const files::Within library(data);
  const files::OpenFolder root(library);
  const std::vector<std::string> folders = entry_names(data);
  // Workers take folders in turn; each keeps its own best hits, and all
  // share the floor, so that excerpts are cut only for hits that can still
  // be among the first limit. They go from the last folder to the first (the
  // oldest first): of hits with the same score the smaller id comes first,
  // so later folders lose ties to those already kept.
  // Each worker but this thread first takes a descriptor table of its own,
  // so that its opens and closes never wait on the others' for the table's
  // lock; one per core then. Where that is refused, at most six: more only
  // wait on one another.
  static std::atomic<bool> own_tables{true};
  const std::size_t threads = parallel::workers_for(folders.size(), 16, own_tables.load() ? 0 : 6);
  Floor floor(limit);
  std::vector<Best> best(threads, Best{limit, &floor, {}});
  std::vector<Scratch> scratch(threads);
  const std::size_t count = folders.size();
  parallel::for_each(count, threads, [&](std::size_t k, std::size_t j) {
    if (k != 0 && !scratch[k].own_table) {
      scratch[k].own_table = true;
      if (::unshare(CLONE_FILES) != 0) own_tables = false;
    }
    const std::size_t i = count - 1 - j;
    score(library, root, folders[i], i, query_terms, from, to, scratch[k], best[k]);
  });

  std::vector<Hit> hits;
  for (auto& b : best) std::move(b.hits.begin(), b.hits.end(), std::back_inserter(hits));
  std::sort(hits.begin(), hits.end());
  const std::size_t keep = static_cast<std::size_t>(std::min<std::uint64_t>(limit, hits.size()));
  out.reserve(keep);
  for (std::size_t k = 0; k < keep; ++k) out.push_back(std::move(hits[k].value));
  return out;
}

}  // namespace library
