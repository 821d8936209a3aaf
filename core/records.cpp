/*
 * Turns JSON text into the record structs and writes a correction list back as JSON. Each parse
 * passes its text to json::parse_record with one of the read functions here, which in turn gives
 * json::read_fields a table of key names and a callback. The callback gets a key's index in that
 * table and reads the value into the matching member, so the case numbers and the table order must
 * change together.
 */
#include "core/records.h"

#include "core/json_reader.h"

namespace {

using json::Duplicates;
using json::Reader;

// The entry is added before its text is read, so a failed read may leave a last entry in out that
// was never filled.
void text_list(Reader& r, std::vector<std::string>& out) {
  r.list([&] { r.text(out.emplace_back()); });
}

// An object of text values; a key given twice keeps its last value.
void text_map(Reader& r, std::map<std::string, std::string>& out) {
  r.object([&](std::string_view key) { r.text(out[std::string(key)]); });
}

void raw_list(Reader& r, std::vector<Json>& out) {
  r.list([&] { out.push_back(r.value()); });
}

// The position decides the case in read_state: ticks_to_carry is entry 5 and is read by case 5. A
// name inserted in the middle shifts the cases after it.
constexpr std::string_view kStateFields[] = {"actions_done",   "folder",         "filed_by",  "checked_doubts",
                                             "reviewed", "ticks_to_carry", "lost_ticks"};

void read_state(Reader& r, UserState& s) {
  json::read_fields(r, kStateFields, Duplicates::fail, [&](size_t i) {
    switch (i) {
      case 0: return text_map(r, s.actions_done);
      case 1: return r.opt_text(s.folder);
      case 2: return r.opt_text(s.filed_by);
      case 3:
        // Null leaves the optional empty, while [] gives a list that is present with no entries.
        // The check comes before emplace, which would make the list present in both cases.
        if (r.null()) return s.checked_doubts.reset();
        return text_list(r, s.checked_doubts.emplace());
      case 4: return r.opt_text(s.reviewed);
      case 5:
        if (r.null()) return s.ticks_to_carry.reset();
        return text_map(r, s.ticks_to_carry.emplace());
      case 6:
        if (r.null()) return s.lost_ticks.reset();
        return text_list(r, s.lost_ticks.emplace());
    }
  });
}

constexpr std::string_view kCalendarFields[] = {"event_id",  "title",     "start",    "end",
                                                "attendees", "organizer", "calendar", "recurring"};

void read_calendar(Reader& r, CalendarLink& c) {
  json::read_fields(r, kCalendarFields, Duplicates::fail, [&](size_t i) {
    switch (i) {
      case 0: return r.opt_text(c.event_id);
      case 1: return r.opt_text(c.title);
      case 2: return r.opt_text(c.start);
      case 3: return r.opt_text(c.end);
      // attendees is a plain vector, so unlike the optional members it has no branch that accepts
      // null. The elements are kept as they are, whatever their kind.
      case 4: return raw_list(r, c.attendees);
      case 5: return r.opt_text(c.organizer);
      case 6: return r.opt_text(c.calendar);
      case 7: return r.opt_boolean(c.recurring);
    }
  });
}

constexpr std::string_view kTermFields[] = {"turn", "heard", "guess", "spelling", "kind", "speaker"};

// A text, or nothing when the value is of another kind (skipped).
void text_or_skip(Reader& r, std::optional<std::string>& out) {
  // Looking at the kind first matters because r.text would fail the whole read on a wrong one.
  // Null counts as another kind too, so a speaker of 3 or null both leave out empty.
  if (r.peek() != json::Kind::string) {
    out.reset();
    return r.skip();
  }
  r.text(out.emplace());
}

// With loose, spelling, kind and speaker of another kind than text are
// skipped rather than failing the item.
void read_term(Reader& r, library::UnknownTerm& t, bool loose = false) {
  json::read_fields(r, kTermFields, Duplicates::fail, [&](size_t i) {
    auto other = [&](std::optional<std::string>& out) { loose ? text_or_skip(r, out) : r.opt_text(out); };
    switch (i) {
      case 0:
        if (r.null()) return t.turn.reset();
        t.turn = r.integer();
        return;
      // Nothing here notes whether heard was present, unlike read_correction; without the key it
      // stays empty text.
      case 1: return r.text(t.heard);
      case 2: return r.opt_text(t.guess);
      case 3: return other(t.spelling);
      case 4: return other(t.kind);
      case 5: return other(t.speaker);
    }
  });
}

constexpr std::string_view kTermsFields[] = {"unknown_terms"};
// Shared by read_analysis and read_analysis_terms. unknown_terms has to stay first, as the latter
// picks it out by index 0.
constexpr std::string_view kAnalysisFields[] = {"unknown_terms", "corrections", "folder"};

void read_analysis_terms(Reader& r, library::AnalysisTerms& a) {
  auto read_terms = [&] {
    if (r.null()) return a.unknown_terms.reset();
    auto& terms = a.unknown_terms.emplace();
    r.list([&] { read_term(r, terms.emplace_back(), true); });
  };
  // In the positional form the terms come first and the whole record's
  // other fields are skipped.
  if (r.peek() == json::Kind::list)
    return json::read_fields(r, kAnalysisFields, Duplicates::fail, [&](size_t i) { i == 0 ? read_terms() : r.skip(); });
  // With the one-name table, corrections and folder count as unknown keys, so neither a wrong type
  // nor a repeat of them fails this read.
  json::read_fields(r, kTermsFields, Duplicates::fail, [&](size_t) { read_terms(); });
}

void read_analysis(Reader& r, library::Analysis& a) {
  json::read_fields(r, kAnalysisFields, Duplicates::fail, [&](size_t i) {
    switch (i) {
      case 0: {
        if (r.null()) return a.unknown_terms.reset();
        auto& terms = a.unknown_terms.emplace();
        // Strict reading: loose stays false, so a number as kind fails the analysis here, while
        // read_analysis_terms would drop just that member.
        r.list([&] { read_term(r, terms.emplace_back()); });
        return;
      }
      case 1:
        if (r.null()) return a.corrections.reset();
        return raw_list(r, a.corrections.emplace());
      case 2: return r.opt_text(a.folder);
    }
  });
}

constexpr std::string_view kCorrectionFields[] = {"from", "to"};

void read_correction(Reader& r, Correction& c) {
  // Flags are needed because empty text is a legal value: {"from": "", "to": "x"} passes, so an
  // empty c.from cannot stand for a missing key.
  bool has_from = false, has_to = false;
  json::read_fields(r, kCorrectionFields, Duplicates::fail, [&](size_t i) {
    if (i == 0) {
      has_from = true;
      r.text(c.from);
    } else {
      has_to = true;
      r.text(c.to);
    }
  });
  // An earlier error may have ended the reading before both keys were seen, so it is left as the
  // reported cause. {} reports `from`, {"from": "a"} reports `to`.
  if (r.ok() && (!has_from || !has_to)) r.fail(!has_from ? "missing field `from`" : "missing field `to`");
}

void read_corrections(Reader& r, std::vector<Correction>& list) {
  r.list([&] { read_correction(r, list.emplace_back()); });
}

}  // namespace

Result<UserState> UserState::parse(std::string_view text) {
  return json::parse_record<UserState>(text, read_state);
}

Result<CalendarLink> CalendarLink::parse(std::string_view text) {
  return json::parse_record<CalendarLink>(text, read_calendar);
}

// With the replace handler, bytes that are not UTF-8 become U+FFFD in the dumped text; the strict
// default would throw on them.
Result<CalendarLink> CalendarLink::deserialize(const Json& value) {
  // A value in memory has no repeated keys; read it through its text.
  return parse(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

Result<library::Analysis> library::Analysis::parse(std::string_view text) {
  return json::parse_record<Analysis>(text, read_analysis);
}

Result<library::AnalysisTerms> library::AnalysisTerms::parse(std::string_view text) {
  return json::parse_record<AnalysisTerms>(text, read_analysis_terms);
}

Result<std::vector<Correction>> Correction::parse_list(std::string_view text) {
  return json::parse_record<std::vector<Correction>>(text, read_corrections);
}

Json Correction::to_json_list(const std::vector<Correction>& list) {
  // Starting from an array makes an empty list come out as [] and not as null.
  Json out = Json::array();
  for (const auto& c : list) out.push_back(Json::object({{"from", c.from}, {"to", c.to}}));
  return out;
}
