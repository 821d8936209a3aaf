// note.json: the record from its text and from a value (as a corrected
// note is read), which agree; the list's head read, which fails where the
// whole read fails and keeps what it keeps; corrections applied;
// placeholders filled.
#include "core/note.h"
#include "fuzz/records.h"

namespace {

void same_head(const Result<library::Note>& n, const Result<library::NoteHead>& h) {
  FUZZ_CHECK(bool(n) == bool(h), "the head read and the whole read disagree on failing");
  if (!n || !h) return;
  FUZZ_CHECK(h->note.kind == n->kind && h->note.title == n->title && h->note.actions == n->actions,
             "the head keeps other kind, title or actions");
  FUZZ_CHECK(h->ideas == (n->ideas ? n->ideas->size() : 0), "the head counts other ideas");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text = fuzz::text(data, size);
  Result<library::Note> n = fuzz::record<library::Note>(text);
  same_head(n, fuzz::record<library::NoteHead>(text));
  Result<Json> raw = files::parse_repaired<Json>(text);
  if (raw) {
    Result<library::Note> from_value = library::Note::from_json(*raw);
    same_head(from_value, library::NoteHead::from_json(*raw));
    if (n && from_value) FUZZ_CHECK(*n == *from_value, "text and value readers disagree");
    Json corrections = Json::array({Json{{"from", "a"}, {"to", "b c"}}, Json{{"from", "Kavro"}, {"to", ""}}});
    Json fixed = note::apply_corrections(*raw, corrections);
    same_head(library::Note::from_json(fixed), library::NoteHead::from_json(fixed));
    if (Result<library::Note> c = library::Note::from_json(fixed); c) {
      (void)note::occurrences(*c, "b");
      for (const auto& p : c->summary) (void)note::fill(p.text, {{"S1", "Anna"}});
    }
  }
  if (n) (void)note::occurrences(*n, "a");
  (void)note::fill(text, {{"S1", "Anna"}, {"S2", ""}});
  return 0;
}
