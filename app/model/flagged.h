// Words the pipeline flagged as possibly misheard (analysis.json's
// unknown_terms), gathered across recordings for the dictionary screen, and
// the library's list of ignored words (dictionary-ignored.json).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "app/model/dictionary.h"
#include "core/error.h"

struct Recording;

namespace dictionary {

// One recording as the flagged words see it.
struct FlaggedSource {
  struct Turn {
    std::int64_t i = 0;
    double start = 0, end = 0;
    std::string text;
  };
  std::string id;
  std::string title;  // the display title
  std::filesystem::path folder;
  std::optional<std::vector<Turn>> transcript;
};

// What the flagged words see of a loaded recording.
FlaggedSource flagged_source(const Recording& r);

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

// The flagged words of the recordings (in list order, items in file order),
// leaving out words the dictionary knows or that are ignored, each word
// once per recording.
std::vector<Flagged> gather_flagged(const std::vector<FlaggedSource>& recordings, const Dictionary& dictionary,
                                    const std::filesystem::path& library);

FlaggedWord flagged_word(const Flagged& f);

// A start in seconds as "m:ss", or "h:mm:ss" from an hour on.
std::string time_text(double seconds);

}  // namespace dictionary
