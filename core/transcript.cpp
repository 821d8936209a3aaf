#include "core/transcript.h"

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

}  // namespace

Result<library::Transcript> library::Transcript::parse(std::string_view text) {
  return json::parse_record<Transcript>(text, read_transcript);
}
