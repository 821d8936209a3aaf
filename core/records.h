// The small per-recording records: state.json (UserState), calendar.json
// (CalendarLink), analysis.json (library::Analysis) and corrections.json (a
// list of Correction). Unknown keys are skipped; a known key given twice, a
// wrong type, or null for a member that is not optional fails the read.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/files.h"
#include "core/json.h"

struct UserState {
  std::map<std::string, std::string> actions_done;  // action id -> moment ticked
  std::optional<std::string> folder;
  std::optional<std::string> filed_by;  // "hand", "rules", "ai" or "none"
  std::optional<std::vector<std::string>> checked_doubts;
  std::optional<std::string> reviewed;
  std::optional<std::map<std::string, std::string>> ticks_to_carry;  // action text -> moment
  std::optional<std::vector<std::string>> lost_ticks;

  static Result<UserState> parse(std::string_view text);

  static constexpr bool checks_utf8 = true;  // parse rejects text that is not UTF-8

  bool operator==(const UserState&) const = default;
};

struct CalendarLink {
  std::optional<std::string> event_id;
  std::optional<std::string> title;
  std::optional<std::string> start;
  std::optional<std::string> end;
  std::vector<Json> attendees;  // raw, as the linker wrote them
  std::optional<std::string> organizer;
  std::optional<std::string> calendar;
  std::optional<bool> recurring;

  static Result<CalendarLink> parse(std::string_view text);

  static constexpr bool checks_utf8 = true;  // parse rejects text that is not UTF-8
  // The same rules on a value already in memory.
  static Result<CalendarLink> deserialize(const Json& value);

  bool operator==(const CalendarLink&) const = default;
};

namespace library {

struct UnknownTerm {
  std::optional<int64_t> turn;
  std::string heard;
  std::optional<std::string> guess;
  std::optional<std::string> spelling;
  std::optional<std::string> kind;
  std::optional<std::string> speaker;

  bool operator==(const UnknownTerm&) const = default;
};

struct Analysis {
  std::optional<std::vector<UnknownTerm>> unknown_terms;
  std::optional<std::vector<Json>> corrections;  // the pipeline's own, raw
  std::optional<std::string> folder;

  static Result<Analysis> parse(std::string_view text);

  static constexpr bool checks_utf8 = true;  // parse rejects text that is not UTF-8

  bool operator==(const Analysis&) const = default;
};

// Only the unknown_terms of analysis.json, read as the dictionary screen
// reads them: every other key of the file is skipped, and of an item only
// turn, heard and guess must have their types; spelling, kind and speaker
// are kept when they are texts and skipped otherwise. So a mistyped key
// elsewhere does not hide a recording's words.
struct AnalysisTerms {
  std::optional<std::vector<UnknownTerm>> unknown_terms;

  static Result<AnalysisTerms> parse(std::string_view text);

  static constexpr bool checks_utf8 = true;
};

}  // namespace library

struct Correction {
  std::string from;
  std::string to;

  // corrections.json: a list of objects with both members required.
  static Result<std::vector<Correction>> parse_list(std::string_view text);
  // The list as JSON: objects with exactly "from" and "to", in list order.
  static Json to_json_list(const std::vector<Correction>& list);

  bool operator==(const Correction&) const = default;
};

template <>
struct files::Parser<std::vector<Correction>> {
  static Result<std::vector<Correction>> parse(std::string_view text) { return Correction::parse_list(text); }
  static constexpr bool checks_utf8 = true;
};
