// Words the pipeline flagged as possibly misheard (analysis.json's
// unknown_terms), gathered across recordings for the dictionary screen, and
// the library's list of ignored words (dictionary-ignored.json).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "app/model/dictionary.h"
#include "core/error.h"

struct Recording;

namespace dictionary {

// The transcript turn a flagged word names: its text and moment.
struct TurnContext {
  std::string text;
  double start = 0, end = 0;
};

// The first turn of the recording's transcript whose i is `turn`; none
// without a transcript or such a turn. The only place the flagged words read
// a transcript.
std::optional<TurnContext> turn_context(const Recording& r, std::int64_t turn);

// One flagged word of one recording.
struct Flagged {
  std::string recording;
  std::string title;
  std::string heard;  // as stored, case kept
  std::optional<std::string> guess;
  double start = 0, end = 0;
  std::optional<std::string> context;  // the turn's text, when the turn was found
};

// One row of the flagged-words list on screen.
struct FlaggedWord {
  std::string guess;  // "Claude’s guess: …", or empty
  std::string heard;
  std::string recording;
  std::string context;
  std::string time_text;  // empty without a context
  std::string title;
  float start = -1, end = -1;

  bool operator==(const FlaggedWord&) const = default;
};

// The ignored words as stored. A missing, unreadable or malformed file gives
// the empty set.
std::unordered_set<std::string> ignored_terms(const std::filesystem::path& library);

// Adds the word, lower-cased, to dictionary-ignored.json (sorted, no
// repeats). A file that exists but does not read, parse or hold a list of
// texts is left as it is and the error returned.
Result<> ignore_term(const std::filesystem::path& library, std::string_view word);

// The flagged words of the loaded recordings (in list order, items in file
// order), leaving out words the dictionary knows or that are ignored, each
// word once per recording.
std::vector<Flagged> gather_flagged(const std::vector<Recording>& recordings, const Dictionary& dictionary,
                                    const std::unordered_set<std::string>& ignored);

FlaggedWord flagged_word(const Flagged& f);

// A start in seconds as "m:ss", or "h:mm:ss" from an hour on.
std::string time_text(double seconds);

}  // namespace dictionary
