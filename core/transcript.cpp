#include "core/transcript.h"

#include <simdjson.h>

#include "core/json_reader.h"

namespace {

constexpr std::string_view kSpeakerFields[] = {"label",     "name",   "display",  "confidence", "confirmed",
                                               "source",    "is_owner", "sure",   "evidence"};
constexpr std::string_view kTurnFields[] = {"i", "speaker", "start", "end", "text"};
constexpr std::string_view kTranscriptFields[] = {"speakers", "turns"};

void read_speaker(json::Reader& r, Speaker& s) {
  json::read_fields(r, kSpeakerFields, json::Duplicates::fail, [&](size_t i) {
    switch (i) {
      case 0: return r.text(s.label);
      case 1: return r.opt_text(s.name);
      case 2: return r.text(s.display);
      case 3: return r.opt_text(s.confidence);
      case 4: s.confirmed = r.boolean(); s.confirmation = s.confirmed; return;
      case 5: return r.opt_text(s.source);
      case 6: s.is_owner = r.boolean(); return;
      case 7: return r.opt_boolean(s.sure);
      case 8: return r.opt_text(s.evidence);
    }
  });
}

void read_turn(json::Reader& r, library::Turn& t) {
  json::read_fields(r, kTurnFields, json::Duplicates::fail, [&](size_t i) {
    switch (i) {
      case 0: t.i = r.integer(); return;
      case 1: return r.text(t.speaker);
      case 2: t.start = r.number(); return;
      case 3: t.end = r.number(); return;
      case 4: return r.text(t.text);
    }
  });
}

void read_transcript(json::Reader& r, library::Transcript& t) {
  json::read_fields(r, kTranscriptFields, json::Duplicates::fail, [&](size_t i) {
    if (i == 0) {
      r.list([&] { read_speaker(r, t.speakers.emplace_back()); });
    } else {
      t.turns.reserve(64);
      r.list([&] { read_turn(r, t.turns.emplace_back()); });
    }
  });
}

// The common shape read with simdjson: objects whose members all have the
// type the pull reader wants. Anything else gives false, and the pull reader
// reads the text (with the same result, or its error). simdjson rejects all
// that the pull reader rejects (bad syntax, bad UTF-8, control characters
// and lone surrogates in strings, numbers out of range, trailing text); what
// it does differently is left to the pull reader: a key given twice, "-0"
// (an integer to simdjson, a negative zero to us), deep nesting.
namespace fast {

using simdjson::dom::element;
using simdjson::dom::element_type;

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

// Reads an object's members: read(i, value) for the member named names[i],
// unknown members skipped.
template <std::size_t N, class F>
bool fields(element e, const std::string_view (&names)[N], F&& read) {
  simdjson::dom::object o;
  if (e.get_object().get(o)) return false;
  uint64_t seen = 0;
  for (auto field : o) {
    std::size_t i = 0;
    while (i < N && names[i] != field.key) ++i;
    if (i == N) {
      if (!shallow(field.value)) return false;
      continue;
    }
    if ((seen >> i) & 1) return false;
    seen |= uint64_t{1} << i;
    if (!read(i, field.value)) return false;
  }
  return true;
}

bool speaker(element e, Speaker& s) {
  return fields(e, kSpeakerFields, [&](std::size_t i, element v) {
    switch (i) {
      case 0: return text(v, s.label);
      case 1: return opt_text(v, s.name);
      case 2: return text(v, s.display);
      case 3: return opt_text(v, s.confidence);
      case 4: return boolean(v, s.confirmed) && (s.confirmation = s.confirmed, true);
      case 5: return opt_text(v, s.source);
      case 6: return boolean(v, s.is_owner);
      case 7: {
        if (v.is_null()) return s.sure.reset(), true;
        return boolean(v, s.sure.emplace());
      }
      case 8: return opt_text(v, s.evidence);
      default: return false;  // a field this path does not know: the pull reader reads it
    }
  });
}

bool turn(element e, library::Turn& t) {
  return fields(e, kTurnFields, [&](std::size_t i, element v) {
    switch (i) {
      case 0: return !v.get_int64().get(t.i);
      case 1: return text(v, t.speaker);
      case 2: return number(v, t.start);
      case 3: return number(v, t.end);
      case 4: return text(v, t.text);
      default: return false;
    }
  });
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

bool transcript(std::string_view text, library::Transcript& t) {
  if (text.size() > kMaxText) return false;
  thread_local simdjson::dom::parser parser;
  element root;
  if (parser.parse(text.data(), text.size()).get(root)) return false;
  return fields(root, kTranscriptFields, [&](std::size_t i, element v) {
    return i == 0 ? list(v, t.speakers, speaker) : list(v, t.turns, turn);
  });
}

}  // namespace fast

}  // namespace

Result<library::Transcript> library::Transcript::parse(std::string_view text) {
  if (Transcript t; fast::transcript(text, t)) return t;
  return parse_by_reader(text);
}

Result<library::Transcript> library::Transcript::parse_by_reader(std::string_view text) {
  return json::parse_record<Transcript>(text, read_transcript);
}
