// note.json: the record from its text and from a value (as a corrected
// note is read), which agree; corrections applied; placeholders filled.
#include "core/note.h"
#include "fuzz/records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text = fuzz::text(data, size);
  Result<library::Note> n = fuzz::record<library::Note>(text);
  Result<Json> raw = files::parse_repaired<Json>(text);
  if (raw) {
    Result<library::Note> from_value = library::Note::from_json(*raw);
    if (n && from_value) FUZZ_CHECK(*n == *from_value, "text and value readers disagree");
    Json corrections = Json::array({Json{{"from", "a"}, {"to", "b c"}}, Json{{"from", "Kavro"}, {"to", ""}}});
    Json fixed = note::apply_corrections(*raw, corrections);
    if (Result<library::Note> c = library::Note::from_json(fixed); c) {
      (void)note::occurrences(*c, "b");
      for (const auto& p : c->summary) (void)note::fill(p.text, {{"S1", "Anna"}});
    }
  }
  if (n) (void)note::occurrences(*n, "a");
  (void)note::fill(text, {{"S1", "Anna"}, {"S2", ""}});
  return 0;
}
