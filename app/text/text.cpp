/*
 * Measures text with HarfBuzz, breaks it into lines with ICU and stacks the lines by height. Spans
 * are first cut into glyph entries, one per cluster or icon, whose widths come from a per-thread
 * cache of shaped text. wrap() joins the entries' text to find break opportunities, maps these
 * back to entries and has pieces() rebuild each line as styled runs. Offsets into text are UTF-8
 * bytes throughout. The fonts, the cache and the line breaker belong to one thread each, so
 * measuring takes no lock.
 */
#include "app/text/text.h"

#include <hb.h>
#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "app/text/fonts.h"
#include "core/unicode.h"

namespace text {

// ---- fonts ---------------------------------------------------------------

struct Face::Impl {
  // Holds one reference to font, which the destructor of Impl gives back.
  struct Cut {
    std::uint16_t weight;
    hb_font_t* font;
  };
  std::vector<Cut> cuts;
  unsigned upem = 0;

  ~Impl() {
    for (auto& c : cuts) hb_font_destroy(c.font);
  }
  // Needs at least one cut, which Face::open ensures. With cuts 400, 500, 600 and 700, a request
  // for 450 is 50 away from both 400 and 500 and gets 500.
  const Cut& nearest(std::uint16_t weight) const {
    const Cut* best = &cuts.front();
    for (const auto& c : cuts) {
      int d = std::abs(int(c.weight) - int(weight));
      int bd = std::abs(int(best->weight) - int(weight));
      // Ties go to the heavier cut.
      if (d < bd || (d == bd && c.weight > best->weight)) best = &c;
    }
    return *best;
  }
};

// These members are defined here because Impl is complete only in this file.
Face::Face() : impl_(std::make_unique<Impl>()) {}
Face::Face(Face&&) noexcept = default;
Face& Face::operator=(Face&&) noexcept = default;
Face::~Face() = default;

[[noreturn]] static void fonts_unreadable() {
  std::fputs("the app's fonts read\n", stderr);
  std::abort();
}

// The font bytes are used in place, not copied, so they must outlive the Face. HarfBuzz objects
// are reference counted: blob and face are released as soon as the next object holds them, leaving
// the font as the sole owner.
Face Face::open(const std::vector<Cut>& cuts) {
  Face face;
  if (cuts.empty()) fonts_unreadable();
  for (const auto& cut : cuts) {
    hb_blob_t* blob = hb_blob_create(cut.bytes.data(), static_cast<unsigned>(cut.bytes.size()),
                                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* hbface = hb_face_create(blob, 0);
    hb_blob_destroy(blob);
    unsigned upem = hb_face_get_upem(hbface);
    // HarfBuzz answers unreadable data with an empty face, not a null pointer, so failure shows as
    // a glyph count of zero.
    if (hb_face_get_glyph_count(hbface) == 0 || upem == 0) {
      hb_face_destroy(hbface);
      fonts_unreadable();
    }
    hb_font_t* font = hb_font_create(hbface);
    hb_face_destroy(hbface);
    // With the scale equal to the units per em, shaped advances come out in font units and one
    // font serves all sizes.
    hb_font_set_scale(font, int(upem), int(upem));
    // Taken from the first cut and reported for whichever cut shapes the text, so cuts opened
    // together must share it.
    if (face.impl_->upem == 0) face.impl_->upem = upem;
    face.impl_->cuts.push_back({cut.weight, font});
  }
  return face;
}

// Returns pairs of byte offset and width in font units, one per cluster, in text order. Empty text
// gives no clusters but still the units per em.
Face::Shaped Face::advances(std::string_view text, std::uint16_t weight, bool tabular) const {
  Shaped out;
  out.units_per_em = impl_->upem;
  if (text.empty()) return out;
  const auto& cut = impl_->nearest(weight);
  hb_buffer_t* buf = hb_buffer_create();
  hb_buffer_add_utf8(buf, text.data(), int(text.size()), 0, int(text.size()));
  // Sets direction, script and language from the text itself; shaping needs the direction set.
  hb_buffer_guess_segment_properties(buf);
  hb_feature_t tnum{HB_TAG('t', 'n', 'u', 'm'), 1, HB_FEATURE_GLOBAL_START,
                    HB_FEATURE_GLOBAL_END};
  hb_shape(cut.font, buf, tabular ? &tnum : nullptr, tabular ? 1 : 0);
  unsigned n = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
  for (unsigned i = 0; i < n; ++i) {
    // Several glyphs can belong to one cluster, such as a letter and its combining mark. Their
    // advances are summed under the one offset.
    if (!out.clusters.empty() && out.clusters.back().first == info[i].cluster)
      out.clusters.back().second += float(pos[i].x_advance);
    else
      out.clusters.emplace_back(info[i].cluster, float(pos[i].x_advance));
  }
  hb_buffer_destroy(buf);
  // Right-to-left runs come out in visual order; callers expect text order.
  std::stable_sort(out.clusters.begin(), out.clusters.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return out;
}

namespace {

// Cache key. Size and spacing are held as the bits of their floats, so equality is exact and
// agrees with the hash, even for NaN.
struct Request {
  std::uint32_t size, spacing;
  std::uint16_t weight;
  std::uint8_t face;
  bool tabular;
  std::string text;
  bool operator==(const Request&) const = default;
};

struct RequestHash {
  std::size_t operator()(const Request& r) const {
    std::size_t h = std::hash<std::string>{}(r.text);
    auto mix = [&](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(r.size);
    mix(r.spacing);
    mix(r.weight);
    mix(r.face);
    mix(r.tabular);
    return h;
  }
};

// A thread's kept clusters are let go once they weigh this much: a text
// measured again after that is shaped again.
constexpr std::size_t kCacheBytes = 8 * 1024 * 1024;

// Texts up to this many bytes are shaped whole.
constexpr std::size_t kShapedWhole = 64 * 1024;

struct Fonts {
  Face inter;
  Face familjen;
  std::unordered_map<Request, Advances, RequestHash> cache;
  std::size_t cached_bytes = 0;

  // The family must match in full, so "Inter" does not pick up the "Inter Tabular" files. Tabular
  // figures come from the tnum feature while shaping.
  static std::vector<Face::Cut> cuts_of(std::string_view family) {
    std::vector<Face::Cut> cuts;
    for (const auto& f : font_files())
      if (f.family == family) cuts.push_back({f.weight, f.bytes});
    return cuts;
  }
  Fonts() : inter(Face::open(cuts_of("Inter"))), familjen(Face::open(cuts_of("Familjen Grotesk"))) {}
};

Fonts& fonts() {
  thread_local Fonts f;
  return f;
}

// While true, this thread adds nothing to its cache; results already there are still used.
thread_local bool unkept = false;

// Below 0x85 the ASCII test alone decides, which spares most text the ICU lookup.
bool is_whitespace(char32_t c) {
  if ((c >= 0x09 && c <= 0x0d) || c == 0x20) return true;
  return c >= 0x85 && u_isUWhiteSpace(UChar32(c));
}

bool is_opening(char32_t c) { return c == 0xab || c == 0x2018 || c == 0x201c || c == 0x2039; }
bool is_closing(char32_t c) { return c == 0xbb || c == 0x2019 || c == 0x201d || c == 0x203a; }

// A line never ends with an opening mark nor starts with a closing one.
bool quotation_refuses(std::string_view s, std::size_t at) {
  std::size_t j = at;
  while (j > 0 && s[j - 1] == ' ') --j;
  if (j > 0) {
    // previous() moves j back over the character it returns, so j == 0 below means the mark opens
    // the text. Looking at what stands before the mark keeps the rule off marks inside a word,
    // such as a closing-style use after a letter.
    char32_t c = unicode::previous(s, j);
    if (is_opening(c)) {
      if (j == 0) return true;
      char32_t p = unicode::previous(s, j);
      if (is_whitespace(p) || p == U'(' || p == U'[' || p == 0xab || p == 0x201c) return true;
    }
  }
  // The mirror case: in "« oui »" the break before the last mark is refused because the text ends
  // after it, and the break after the first because the text starts with it.
  if (at < s.size()) {
    std::size_t after = at;
    char32_t c = unicode::next(s, after);
    if (is_closing(c)) {
      if (after >= s.size()) return true;
      char32_t n = unicode::next(s, after);
      if (is_whitespace(n) || n == U'!' || n == U')' || n == U',' || n == U'.' || n == U':' ||
          n == U';' || n == U'?' || n == U']')
        return true;
    }
  }
  return false;
}

struct Opportunity {
  std::size_t byte;
  bool mandatory;
};

// Returns break positions as ascending byte offsets, the end of the text last. Without a working
// breaker, the whole text becomes one unbreakable stretch.
std::vector<Opportunity> break_opportunities(std::string_view s) {
  std::vector<Opportunity> out;
  if (s.empty()) return out;
  UErrorCode status = U_ZERO_ERROR;
  UText* ut = utext_openUTF8(nullptr, s.data(), int64_t(s.size()), &status);
  // One line breaker a thread, made once: making one costs more than most
  // texts take to break.
  static thread_local std::unique_ptr<icu::BreakIterator> breaker;
  if (!breaker) {
    UErrorCode made = U_ZERO_ERROR;
    breaker.reset(icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), made));
    if (U_FAILURE(made)) breaker.reset();
  }
  icu::BreakIterator* it = breaker.get();
  if (U_FAILURE(status) || !it) {
    utext_close(ut);
    out.push_back({s.size(), true});
    return out;
  }
  // The breaker is shared between calls on this thread, so it must be given the new text before it
  // is moved.
  it->setText(ut, status);
  it->first();
  for (int32_t b = it->next(); b != icu::BreakIterator::DONE; b = it->next()) {
    int32_t rule = it->getRuleStatus();
    bool hard = rule >= UBRK_LINE_HARD && rule < UBRK_LINE_HARD_LIMIT;
    // The end of the text is always a mandatory break.
    if (std::size_t(b) == s.size()) hard = true;
    out.push_back({std::size_t(b), hard});
  }
  utext_close(ut);
  return out;
}

// A no-break space does not count, so it keeps its width at a line's end. An empty cluster is not
// a space.
bool is_space_cluster(std::string_view s) {
  if (s.empty()) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return c == '\t' || c == '\n' || c == ' '; });
}

}  // namespace

// ---- measuring -----------------------------------------------------------

Advances advances(float size, float spacing, std::uint16_t weight, std::uint8_t face, bool tabular,
                  std::string_view txt) {
  // Results are shared pointers, so a list already handed out survives the clearing of the cache.
  auto& f = fonts();
  Request key{std::bit_cast<std::uint32_t>(size), std::bit_cast<std::uint32_t>(spacing), weight,
              face, tabular, std::string(txt)};
  if (auto hit = f.cache.find(key); hit != f.cache.end()) return hit->second;
  const Face& shaper = face == 0 ? f.inter : f.familjen;
  auto list = std::make_shared<std::vector<std::pair<std::uint32_t, float>>>();
  // Scales font units to the requested size and adds the spacing once per cluster. At size 16 and
  // spacing 0.5, 1024 units of 2048 per em give 0.5 + 16 * 1024 / 2048 = 8.5. from shifts a word's
  // offsets to its place in the whole text.
  auto add = [&](const Face::Shaped& shaped, std::uint32_t from) {
    for (auto [off, units] : shaped.clusters)
      list->emplace_back(from + off, spacing + size * units / float(shaped.units_per_em));
  };
  if (txt.size() <= kShapedWhole) {
    auto shaped = shaper.advances(txt, weight, tabular);
    list->reserve(shaped.clusters.size());
    add(shaped, 0);
  } else {
    // A long text (a long turn) is shaped a word at a time, each word with
    // the spaces after it and each distinct one once.
    std::unordered_map<std::string_view, Face::Shaped> words;
    list->reserve(txt.size());
    for (std::size_t i = 0; i < txt.size();) {
      // For "ab  cd" the first space is at 2 and the next other character at 4, so the word is "ab
      // " and the next starts at 4. With no space left, min() turns npos into the text's size and
      // the word runs to the end.
      std::size_t j = txt.find_first_not_of(' ', std::min(txt.find(' ', i), txt.size()));
      if (j == std::string_view::npos) j = txt.size();
      std::string_view word = txt.substr(i, j - i);
      auto hit = words.find(word);
      if (hit == words.end()) hit = words.emplace(word, shaper.advances(word, weight, tabular)).first;
      add(hit->second, std::uint32_t(i));
      i = j;
    }
  }
  Advances shared = std::move(list);
  if (!unkept) {
    // An estimate: a fixed share for the entry, the text and the list. It must be taken before key
    // is moved from below.
    std::size_t bytes = 96 + key.text.size() + shared->size() * sizeof(shared->front());
    // The cache is emptied whole, not entry by entry. A result heavier than the limit is still
    // kept, until the next insertion clears it.
    if (f.cached_bytes + bytes > kCacheBytes) {
      f.cache.clear();
      f.cached_bytes = 0;
    }
    f.cached_bytes += bytes;
    f.cache.emplace(std::move(key), shared);
  }
  return shared;
}

// Counts the calling thread's cache alone.
std::size_t kept_bytes() { return fonts().cached_bytes; }

// The earlier value is put back at the end, so an inner Unkept does not switch keeping on again
// for an outer one.
Unkept::Unkept() : was_(unkept) { unkept = true; }
Unkept::~Unkept() { unkept = was_; }

std::vector<Glyph> glyphs(const std::vector<Span>& spans) {
  std::vector<Glyph> out;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const Span& sp = spans[i];
    // An icon is a single entry covering its span's whole text. It is never a space, so it is not
    // trimmed from a line's end.
    if (sp.icon) {
      out.push_back({i, 0, sp.text.size(), sp.icon->width, false});
      continue;
    }
    auto adv = advances(sp.size, sp.spacing, sp.weight, sp.face, sp.tabular, sp.text);
    for (std::size_t k = 0; k < adv->size(); ++k) {
      std::size_t start = (*adv)[k].first;
      // A cluster runs to the start of the next one, the last to the end of the text.
      std::size_t end = k + 1 < adv->size() ? (*adv)[k + 1].first : sp.text.size();
      std::string_view cl = std::string_view(sp.text).substr(start, end - start);
      out.push_back({i, start, end, (*adv)[k].second, is_space_cluster(cl)});
    }
  }
  return out;
}

// Decodes whole characters, since × and · take more than one byte. Empty text passes.
bool all_figures(std::string_view s) {
  static constexpr std::u32string_view allowed = U"0123456789 :/.,-+×·%()";
  for (std::size_t i = 0; i < s.size();)
    if (allowed.find(unicode::next(s, i)) == std::u32string_view::npos) return false;
  return true;
}

// Builds one line from entries from to to, the latter excluded. Neighbouring entries of one span
// join into one piece, and x starts at 0 for each line.
Line pieces(const std::vector<Span>& spans, const std::vector<Glyph>& gl, std::size_t from,
            std::size_t to) {
  Line line;
  float x = 0;
  std::size_t last_span = std::size_t(-1);
  for (std::size_t k = from; k < to && k < gl.size(); ++k) {
    const Glyph& g = gl[k];
    const Span& sp = spans[g.span];
    auto start_piece = [&] {
      Piece p;
      p.icon = sp.icon;
      p.size = sp.size;
      p.spacing = sp.spacing;
      p.weight = sp.weight;
      p.face = sp.face;
      p.tone = sp.tone;
      p.marked = sp.marked;
      p.x = x;
      p.width = g.advance;
      return p;
    };
    if (sp.icon) {
      line.push_back(start_piece());
      // No span has this index, so text after an icon starts a new piece.
      last_span = std::size_t(-1);
    } else if (!line.empty() && last_span == g.span) {
      line.back().text.append(sp.text, g.start, g.end - g.start);
      line.back().width += g.advance;
    } else {
      Piece p = start_piece();
      p.text = sp.text.substr(g.start, g.end - g.start);
      // Judged on the whole span, so the pieces of a span split over lines agree.
      p.figures = sp.tabular && all_figures(sp.text);
      line.push_back(std::move(p));
      last_span = g.span;
    }
    x += g.advance;
  }
  return line;
}

// Greedy filling: a line takes as many opportunities as fit, then breaks at the last one that did.
// With entries 10 wide and width 55, "aa bb cc" has opportunities at entries 3, 6 and 8. Up to 6
// the width is 50 without the trailing space; up to 8 it is 80, so the line ends at 6 and "cc"
// follows.
std::vector<Line> wrap(const std::vector<Span>& spans, float width) {
  auto gl = glyphs(spans);
  std::string joined;
  std::vector<std::size_t> starts;
  starts.reserve(gl.size());
  for (const auto& g : gl) {
    starts.push_back(joined.size());
    joined.append(spans[g.span].text, g.start, g.end - g.start);
  }

  struct Opp {
    std::size_t entry;
    bool mandatory;
  };
  std::vector<Opp> opps;
  for (auto o : break_opportunities(joined)) {
    if (!o.mandatory && quotation_refuses(joined, o.byte)) continue;
    // Finds the first entry starting at or after the break, so a break inside a cluster moves to
    // the cluster's end.
    std::size_t entry = std::lower_bound(starts.begin(), starts.end(), o.byte) - starts.begin();
    opps.push_back({entry, o.mandatory});
  }
  if (opps.empty() || opps.back().entry != gl.size()) opps.push_back({gl.size(), true});

  // Spaces before a break neither count towards the width nor reach the line, but the next line
  // still starts after them.
  auto back_over_spaces = [&](std::size_t end, std::size_t start) {
    while (end > start && gl[end - 1].space) --end;
    return end;
  };

  std::vector<Line> lines;
  std::size_t start = 0, candidate = 0;
  bool has_candidate = false;
  // The width of gl[from, summed), added up in order from the line's start
  // and carried from one opportunity to the next.
  std::size_t from = 0, summed = 0;
  float w = 0;
  for (std::size_t i = 0; i < opps.size();) {
    const Opp& o = opps[i];
    if (o.entry <= start) {
      ++i;
      continue;
    }
    std::size_t end = back_over_spaces(o.entry, start);
    if (from != start || summed > end) {
      from = summed = start;
      w = 0;
    }
    for (; summed < end; ++summed) w += gl[summed].advance;
    // The small allowance lets text pass that is over the width by no more than float rounding.
    if (w > width + 0.01f) {
      // Without an earlier opportunity the stretch is put on a line whole, wider than asked: words
      // are not split.
      std::size_t cut = has_candidate ? candidate : o.entry;
      lines.push_back(pieces(spans, gl, start, back_over_spaces(cut, start)));
      start = cut;
      has_candidate = false;
      // After a cut at an earlier candidate, i stays, so the same opportunity is measured again
      // from the new line start.
      if (cut == o.entry) ++i;
      continue;
    }
    if (o.mandatory) {
      lines.push_back(pieces(spans, gl, start, end));
      start = o.entry;
    }
    candidate = o.entry;
    has_candidate = !o.mandatory;
    ++i;
  }
  // Empty text still gives one line, without pieces.
  if (lines.empty()) lines.emplace_back();
  return lines;
}

// The two parts are rounded separately, which can differ from rounding their sum: size 16 gives
// 15.5 and 3.86, so 16 + 4 = 20, where the sum 19.36 would round to 19.
float line_height(float size) {
  return float(std::round(double(size) * 1984.0 / 2048.0) + std::round(double(size) * 494.0 / 2048.0));
}

// Gives each line its top and its largest text size. Pieces whose size is NaN are passed over, and
// a line left without a positive size uses default_size.
Stacked stack(const std::vector<Line>& lines, float default_size, float gap) {
  Stacked out;
  float y = 0;
  for (const auto& line : lines) {
    float size = 0;
    bool any = false;
    for (const auto& p : line) {
      if (std::isnan(p.size)) continue;
      if (!any || p.size > size) size = p.size;
      any = true;
    }
    if (!(size > 0)) size = default_size;
    out.lines.emplace_back(y, size);
    y += line_height(size) + gap;
  }
  // The gap stands between lines, not after the last. Two lines of size 16 with gap 4 have tops 0
  // and 24 and a height of 44.
  out.height = lines.empty() ? line_height(default_size) : y - gap;
  return out;
}

// Splits text at pairs of ** into plain spans and spans of weight 700. "a **b** c" gives "a ", "b"
// and " c".
std::vector<Span> markdown(std::string_view txt, const Style& style, std::int32_t tone) {
  std::vector<Span> out;
  auto span = [&](std::string_view s, std::uint16_t weight) {
    Span sp;
    sp.text = std::string(s);
    sp.size = style.size;
    sp.spacing = style.spacing;
    sp.weight = weight;
    sp.face = style.face;
    sp.tabular = style.tabular;
    sp.tone = tone;
    out.push_back(std::move(sp));
  };
  std::string_view rest = txt;
  for (;;) {
    auto open = rest.find("**");
    if (open == std::string_view::npos) break;
    auto close = rest.find("**", open + 2);
    if (close == std::string_view::npos) break;
    std::string_view inner = rest.substr(open + 2, close - open - 2);
    // An empty or space-edged inside ends the search: everything from there on stays plain with
    // its asterisks, later pairs included.
    if (inner.empty() || inner.front() == ' ' || inner.back() == ' ') break;
    if (open > 0) span(rest.substr(0, open), style.weight);
    span(inner, 700);
    rest = rest.substr(close + 2);
  }
  // Empty text still yields one empty span, so the result is never empty.
  if (!rest.empty() || out.empty()) span(rest, style.weight);
  return out;
}

}  // namespace text
