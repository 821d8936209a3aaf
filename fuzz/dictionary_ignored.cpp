// dictionary-ignored.json: the ignored words, and adding one, which never
// writes over a file that does not hold a list of words.
#include "app/model/flagged.h"
#include "core/files.h"
#include "core/unicode.h"
#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text = fuzz::text(data, size);
  auto library = fuzz::scratch() / "library";
  auto path = library / "dictionary-ignored.json";
  fuzz::put(path, text);
  auto before = dictionary::ignored_terms(library);
  Result<> added = dictionary::ignore_term(library, "Kavro");
  if (added) {
    auto after = dictionary::ignored_terms(library);
    FUZZ_CHECK(after.contains("kavro"));
    for (const auto& w : before) FUZZ_CHECK(after.contains(w), w);
  } else {
    FUZZ_CHECK(before.empty());
    FUZZ_CHECK(fuzz::bytes(path) == text || !unicode::valid_utf8(text));
  }
  return 0;
}
