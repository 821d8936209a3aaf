// settings.json: the preferences worked out from whatever the file holds,
// and a save over a file that does not hold an object, which is refused.
#include "app/model/prefs.h"
#include "core/files.h"
#include "core/unicode.h"
#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text = fuzz::text(data, size);
  Result<Json> raw = files::parse_repaired<Json>(text);
  Prefs p = Prefs::from_values(raw ? *raw : Json::object());
  FUZZ_CHECK(p.sidebar_width >= 170 && p.sidebar_width <= 320);
  FUZZ_CHECK(p.list_width >= 260 && p.list_width <= 520);
  FUZZ_CHECK(p.note_split >= 0.3 && p.note_split <= 0.7);
  FUZZ_CHECK(p.dictionary_list_width >= 260 && p.dictionary_list_width <= 520);
  (void)p.uv();
  p.set("sidebarWidth", 200);
  FUZZ_CHECK(p.sidebar_width == 200);

  auto path = fuzz::scratch() / "settings.json";
  fuzz::put(path, text);
  Result<> saved = p.save_to(path);
  if (!raw || !raw->is_object()) {
    FUZZ_CHECK(!saved, "a file that is no object was written over");
    FUZZ_CHECK(fuzz::bytes(path) == text || !unicode::valid_utf8(text));
  }
  return 0;
}
