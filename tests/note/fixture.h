// Small recordings built in memory for the note logic's tests: French doubts,
// unknown terms, speakers and turns.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/model/recording.h"

namespace fixture {

inline Speaker speaker(std::string label, std::optional<std::string> name = std::nullopt, bool owner = false) {
  Speaker s;
  s.label = std::move(label);
  s.name = name;
  // Reads the label back from s, because the parameter was moved from two lines above.
  s.display = name ? *name : s.label.str();
  s.is_owner = owner;
  return s;
}

// The turn comes last here although it is the struct's first member, so that most tests can leave
// it out.
inline library::UnknownTerm term(std::string heard, std::optional<std::string> guess = std::nullopt,
                                 std::optional<std::string> spelling = std::nullopt,
                                 std::optional<std::string> kind = std::nullopt,
                                 std::optional<std::string> who = std::nullopt,
                                 std::optional<int64_t> turn = std::nullopt) {
  // Filled by position: a change in the order of UnknownTerm's members has to be matched here.
  return library::UnknownTerm{turn, std::move(heard), guess, spelling, kind, who};
}

// Unset terms and an empty list are different inputs: only with unset terms does the split look
// for quoted words in the text.
inline Point point(std::string text, std::vector<double> at = {},
                   std::optional<std::vector<std::string>> terms = std::nullopt,
                   std::optional<std::string> who = std::nullopt) {
  return Point{std::move(text), std::move(at), std::move(terms), std::move(who)};
}

inline library::Turn turn(int64_t i, std::string who, double start, double end, std::string text) {
  return library::Turn{i, std::move(who), start, end, std::move(text)};
}

// A processed conversation with a transcript of the given speakers and turns.
inline Recording conversation(std::vector<Speaker> speakers = {}, std::vector<library::Turn> turns = {}) {
  // Finished, with an empty note rather than none, so tests can fill r.note directly. The folder
  // is a path that is not meant to exist, as everything lives in memory.
  Recording r;
  r.folder = "/nonexistent/rec";
  r.meta.id = "rec";
  r.meta.status = "done";
  r.transcript = library::Transcript{std::move(speakers), std::move(turns)};
  r.note = library::Note{};
  return r;
}

inline Recording memo() {
  Recording r = conversation({speaker("S1", "Ada")});
  // The kind is stored in both the recording's data and its note, and the two are set together to
  // agree.
  r.meta.kind = "memo";
  r.note->kind = "memo";
  return r;
}

}  // namespace fixture

namespace fixture {

inline Action action(std::string id, std::string text, std::optional<std::string> owner = std::nullopt,
                     std::optional<std::string> owner_text = std::nullopt,
                     std::optional<std::string> due = std::nullopt, std::vector<double> at = {}) {
  Action a;
  a.id = std::move(id);
  a.text = std::move(text);
  a.owner = owner;
  a.owner_text = owner_text;
  a.due = due;
  a.at = std::move(at);
  return a;
}

}  // namespace fixture
