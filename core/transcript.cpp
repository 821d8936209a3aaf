#include "core/transcript.h"

#include <array>
#include <span>

#include <simdjson.h>

#include "core/files.h"
#include "core/json_reader.h"

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// The common shape read with simdjson: objects whose members all have the
// type the pull reader wants. Anything else gives false, and the pull reader
// reads the text (with the same result, or its error). simdjson rejects all
// that the pull reader rejects (bad syntax, bad UTF-8, control characters
// and lone surrogates in strings, numbers out of range, trailing text); what
// it does differently is left to the pull reader: a key given twice, "-0"
// (an integer to simdjson, a negative zero to us), deep nesting.
namespace fast {

// Texts longer than this go to the pull reader: the parser keeps its
// buffers for the thread's life.
constexpr std::size_t kMaxText = std::size_t{1} << 20;

bool text(element e, std::string& out) {
  std::string_view v;
  if (e.get_string().get(v)) return false;
  out.assign(v);
  return true;
}

bool opt_text(element e, std::optional<std::string>& out) {
  if (e.is_null()) return out.reset(), true;
  return text(e, out.emplace());
}

bool boolean(element e, bool& out) { return !e.get_bool().get(out); }

bool opt_boolean(element e, std::optional<bool>& out) {
  if (e.is_null()) return out.reset(), true;
  return boolean(e, out.emplace());
}

bool number(element e, double& out) {
  switch (e.type()) {
    case element_type::DOUBLE: out = e.get_double().value_unsafe(); return true;
    case element_type::INT64: {
      int64_t v = e.get_int64().value_unsafe();
      if (v == 0) return false;  // "0" or "-0"
      out = static_cast<double>(v);
      return true;
    }
    case element_type::UINT64: out = static_cast<double>(e.get_uint64().value_unsafe()); return true;
    default: return false;
  }
}

// Whether a value skipped as unknown nests shallowly enough that the pull
// reader skips it too.
bool shallow(element e, int depth = 0) {
  if (depth > 32) return false;
  if (auto a = e.get_array(); !a.error()) {
    for (element x : a.value_unsafe())
      if (!shallow(x, depth + 1)) return false;
  } else if (auto o = e.get_object(); !o.error()) {
    for (auto field : o.value_unsafe())
      if (!shallow(field.value, depth + 1)) return false;
  }
  return true;
}

template <class T, class F>
bool list(element e, std::vector<T>& out, F&& read) {
  simdjson::dom::array a;
  if (e.get_array().get(a)) return false;
  out.reserve(a.size());
  for (element x : a)
    if (!read(x, out.emplace_back())) return false;
  return true;
}

}  // namespace fast

// One field of a record: its name, and how each reader reads its value.
template <class T>
struct Field {
  std::string_view name;
  void (*pull)(json::Reader&, T&);
  bool (*fast)(element, T&);
};

// The table's names in its order, as the pull reader matches them.
template <class T, std::size_t N>
std::span<const std::string_view> names_of(const Field<T> (&table)[N]) {
  static const std::array<std::string_view, N> names = [&] {
    std::array<std::string_view, N> out;
    for (std::size_t i = 0; i < N; ++i) out[i] = table[i].name;
    return out;
  }();
  return names;
}

template <class T, std::size_t N>
void pull_record(json::Reader& r, const Field<T> (&table)[N], T& into) {
  json::read_fields(r, names_of(table), json::Duplicates::fail, [&](std::size_t i) { table[i].pull(r, into); });
}

// The members of an object: each known one read by its field, unknown ones
// skipped; a member given twice leaves it to the pull reader.
template <class T, std::size_t N>
bool fast_record(element e, const Field<T> (&table)[N], T& into) {
  simdjson::dom::object o;
  if (e.get_object().get(o)) return false;
  uint64_t seen = 0;
  for (auto field : o) {
    std::size_t i = 0;
    while (i < N && table[i].name != field.key) ++i;
    if (i == N) {
      if (!fast::shallow(field.value)) return false;
      continue;
    }
    if ((seen >> i) & 1) return false;
    seen |= uint64_t{1} << i;
    if (!table[i].fast(field.value, into)) return false;
  }
  return true;
}

using library::Turn;
using library::Transcript;

// An optional text into a Boxed or Interned one.
template <class Out>
bool held_text(element v, Out& out) {
  std::optional<std::string> text;
  if (!fast::opt_text(v, text)) return false;
  out = std::move(text);
  return true;
}

// A text into an InternedText, kept once for the process.
bool interned_text(element v, InternedText& out) {
  std::string_view text;
  if (v.get_string().get(text)) return false;
  out = text;
  return true;
}
void interned_text(json::Reader& r, InternedText& out) {
  std::string text;
  r.text(text);
  out = text;
}

constexpr Field<Speaker> kSpeakerFields[] = {
    {"label", [](json::Reader& r, Speaker& s) { interned_text(r, s.label); },
     [](element v, Speaker& s) { return interned_text(v, s.label); }},
    {"name", [](json::Reader& r, Speaker& s) { r.opt_text(s.name); },
     [](element v, Speaker& s) { return held_text(v, s.name); }},
    {"display", [](json::Reader& r, Speaker& s) { interned_text(r, s.display); },
     [](element v, Speaker& s) { return interned_text(v, s.display); }},
    {"confidence", [](json::Reader& r, Speaker& s) { r.opt_text(s.confidence); },
     [](element v, Speaker& s) { return held_text(v, s.confidence); }},
    {"confirmed", [](json::Reader& r, Speaker& s) { s.confirmation = s.confirmed = r.boolean(); },
     [](element v, Speaker& s) { return fast::boolean(v, s.confirmed) && (s.confirmation = s.confirmed, true); }},
    {"source", [](json::Reader& r, Speaker& s) { r.opt_text(s.source); },
     [](element v, Speaker& s) { return held_text(v, s.source); }},
    {"is_owner", [](json::Reader& r, Speaker& s) { s.is_owner = r.boolean(); },
     [](element v, Speaker& s) { return fast::boolean(v, s.is_owner); }},
    {"sure", [](json::Reader& r, Speaker& s) { r.opt_boolean(s.sure); },
     [](element v, Speaker& s) { return fast::opt_boolean(v, s.sure); }},
    {"evidence", [](json::Reader& r, Speaker& s) { r.opt_text(s.evidence); },
     [](element v, Speaker& s) { return held_text(v, s.evidence); }},
};

constexpr Field<Turn> kTurnFields[] = {
    {"i", [](json::Reader& r, Turn& t) { t.i = r.integer(); }, [](element v, Turn& t) { return !v.get_int64().get(t.i); }},
    {"speaker", [](json::Reader& r, Turn& t) { r.text(t.speaker); },
     [](element v, Turn& t) { return fast::text(v, t.speaker); }},
    {"start", [](json::Reader& r, Turn& t) { t.start = r.number(); },
     [](element v, Turn& t) { return fast::number(v, t.start); }},
    {"end", [](json::Reader& r, Turn& t) { t.end = r.number(); }, [](element v, Turn& t) { return fast::number(v, t.end); }},
    {"text", [](json::Reader& r, Turn& t) { r.text(t.text); }, [](element v, Turn& t) { return fast::text(v, t.text); }},
};

constexpr Field<Transcript> kTranscriptFields[] = {
    {"speakers",
     [](json::Reader& r, Transcript& t) { r.list([&] { pull_record(r, kSpeakerFields, t.speakers.emplace_back()); }); },
     [](element v, Transcript& t) {
       return fast::list(v, t.speakers, [](element e, Speaker& s) { return fast_record(e, kSpeakerFields, s); });
     }},
    {"turns",
     [](json::Reader& r, Transcript& t) {
       t.turns.reserve(64);
       r.list([&] { pull_record(r, kTurnFields, t.turns.emplace_back()); });
     },
     [](element v, Transcript& t) {
       return fast::list(v, t.turns, [](element e, Turn& turn) { return fast_record(e, kTurnFields, turn); });
     }},
};

static_assert(files::kPadding >= simdjson::SIMDJSON_PADDING);

// With padded, the bytes after text are readable and simdjson reads it
// where it is; otherwise it copies it into its own padded buffer first.
bool read_fast(std::string_view text, bool padded, Transcript& t) {
  if (text.size() > fast::kMaxText) return false;
  thread_local simdjson::dom::parser parser;
  element root;
  if (parser.parse(text.data(), text.size(), !padded).get(root)) return false;
  return fast_record(root, kTranscriptFields, t);
}

// The head through simdjson: every turn is checked as read_fast checks it,
// into one turn whose texts keep their room from turn to turn.
bool read_fast_head(std::string_view text, library::TranscriptHead& h) {
  if (text.size() > fast::kMaxText) return false;
  thread_local simdjson::dom::parser parser;
  element root;
  if (parser.parse(text.data(), text.size()).get(root)) return false;
  simdjson::dom::object o;
  if (root.get_object().get(o)) return false;
  bool seen[2] = {};
  thread_local Turn turn;
  for (auto field : o) {
    if (field.key == "speakers") {
      if (seen[0]) return false;
      seen[0] = true;
      if (!fast::list(field.value, h.speakers, [](element e, Speaker& s) { return fast_record(e, kSpeakerFields, s); }))
        return false;
    } else if (field.key == "turns") {
      if (seen[1]) return false;
      seen[1] = true;
      simdjson::dom::array a;
      if (field.value.get_array().get(a)) return false;
      h.turns = 0;
      h.end.reset();
      for (element x : a) {
        turn.i = 0;
        turn.start = turn.end = 0;
        turn.speaker.clear();
        turn.text.clear();
        if (!fast_record(x, kTurnFields, turn)) return false;
        ++h.turns;
        h.end = turn.end;
      }
    } else if (!fast::shallow(field.value)) {
      return false;
    }
  }
  return true;
}

}  // namespace

Result<library::TranscriptHead> library::TranscriptHead::parse(std::string_view text) {
  if (TranscriptHead h; read_fast_head(text, h)) return h;
  return of(TRY(Transcript::parse_by_reader(text)));
}

std::optional<library::TranscriptHead> library::TranscriptHead::from_start(std::string_view s) {
  std::size_t i = 0;
  auto blank = [&] {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\r' || s[i] == '\t')) ++i;
  };
  auto take = [&](std::string_view word) {
    blank();
    if (s.substr(i, word.size()) != word) return false;
    i += word.size();
    return true;
  };
  if (!take("{") || !take("\"speakers\"") || !take(":") || !take("[")) return std::nullopt;
  // The list's end: brackets counted outside strings.
  std::size_t from = i - 1, depth = 1;
  bool in_text = false;
  for (; i < s.size() && depth > 0; ++i) {
    char ch = s[i];
    if (in_text) {
      if (ch == '\\') ++i;
      else if (ch == '"') in_text = false;
    } else if (ch == '"') {
      in_text = true;
    } else if (ch == '[' || ch == '{') {
      ++depth;
    } else if (ch == ']' || ch == '}') {
      --depth;
    }
  }
  if (depth > 0) return std::nullopt;
  std::string alone = "{\"speakers\": ";
  alone.append(s.substr(from, i - from));
  alone += '}';
  auto read = files::parse_repaired<Transcript>(alone);
  if (!read) return std::nullopt;
  TranscriptHead h;
  h.speakers = std::move(read->speakers);
  return h;
}

library::TranscriptHead library::TranscriptHead::of(Transcript&& t) {
  TranscriptHead h;
  h.speakers = std::move(t.speakers);
  h.turns = t.turns.size();
  if (!t.turns.empty()) h.end = t.turns.back().end;
  return h;
}

Result<library::Transcript> library::Transcript::parse(std::string_view text) {
  if (Transcript t; read_fast(text, false, t)) return t;
  return parse_by_reader(text);
}

Result<library::Transcript> library::Transcript::parse_padded(std::string_view text) {
  if (Transcript t; read_fast(text, true, t)) return t;
  return parse_by_reader(text);
}

Result<library::Transcript> library::Transcript::parse_by_reader(std::string_view text) {
  return json::parse_record<Transcript>(text, [](json::Reader& r, Transcript& t) { pull_record(r, kTranscriptFields, t); });
}
