// analysis.json: the whole record, and only its unknown terms as the
// dictionary screen reads them, which takes every file the whole one takes.
#include "core/records.h"
#include "fuzz/records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text = fuzz::text(data, size);
  Result<library::Analysis> whole = fuzz::record<library::Analysis>(text);
  Result<library::AnalysisTerms> terms = fuzz::record<library::AnalysisTerms>(text);
  if (whole) FUZZ_CHECK(terms, "the lenient reader refuses what the whole one reads");
  if (whole && terms) FUZZ_CHECK(whole->unknown_terms.has_value() == terms->unknown_terms.has_value());
  return 0;
}
