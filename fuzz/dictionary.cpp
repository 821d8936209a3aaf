// dictionary.yml: the YAML reader (yaml-cpp and our mapping to JSON), the
// typed dictionary, and the writer, whose text reads back to exactly what
// was validated.
#include "core/dictionary.h"
#include "core/dictionary_file.h"
#include "core/yaml_json.h"
#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text = fuzz::text(data, size);
  auto yaml = yaml_json::parse(text);
  (void)dictionary_file::Dictionary::parse(text);
  (void)dictionary_file::comment_block(text);
  (void)dictionary_file::not_plain(text);
  dictionary_file::Json loaded = dictionary_file::load_text(text);
  auto cleaned = dictionary_file::clean(loaded);
  // A save replaces only a file that parses; it keeps its comments.
  if (!cleaned || !yaml) return 0;
  std::string written = dictionary_file::render(*cleaned, text);
  auto back = dictionary_file::clean(dictionary_file::load_text(written));
  FUZZ_CHECK(back && *back == *cleaned, written);
  auto typed = dictionary_file::Dictionary::parse(written);
  FUZZ_CHECK(typed, written + "\n" + (typed ? "" : typed.error().full()));
  return 0;
}
