// transcript.json: the speakers the pipeline found and the turns of speech.
// Every key may be missing; null only for the optional ones; a key given
// twice fails the read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/boxed.h"
#include "core/interned.h"
#include "core/error.h"

struct Speaker {
  InternedText label;
  Interned name;
  InternedText display;
  Interned confidence;
  bool confirmed = false;
  // "confirmed" as the file gives it: none when the key is absent.
  std::optional<bool> confirmation;
  Interned source;
  bool is_owner = false;
  std::optional<bool> sure;
  Boxed<std::string> evidence;  // most lists leave it out

  bool operator==(const Speaker&) const = default;
};

namespace library {

struct Turn {
  int64_t i = 0;
  std::string speaker;
  double start = 0;
  double end = 0;
  std::string text;

  bool operator==(const Turn&) const = default;
};

struct Transcript {
  std::vector<Speaker> speakers;
  std::vector<Turn> turns;

  static Result<Transcript> parse(std::string_view text);
  // The same for text followed by files::kPadding readable bytes, parsed in place.
  static Result<Transcript> parse_padded(std::string_view text);
  // The pull reader alone, which parse falls back on for all but the common shape.
  static Result<Transcript> parse_by_reader(std::string_view text);

  static constexpr bool checks_utf8 = true;  // parse rejects text that is not UTF-8

  bool operator==(const Transcript&) const = default;
};

// What a list needs of transcript.json without its turns: the speakers, how
// many turns there are and the last one's end. It reads what parse reads
// and fails where parse fails, keeping no turn.
struct TranscriptHead {
  std::vector<Speaker> speakers;
  std::size_t turns = 0;
  std::optional<double> end;  // the last turn's

  static Result<TranscriptHead> parse(std::string_view text);
  static TranscriptHead of(Transcript&& t);
  // The speakers from the start of a transcript.json whose first member is
  // a whole "speakers" list (turns and end unknown); none otherwise.
  static std::optional<TranscriptHead> from_start(std::string_view start);

  static constexpr bool checks_utf8 = true;

  bool operator==(const TranscriptHead&) const = default;
};

}  // namespace library
