// speakers.json as the library's cards read it (with meta.json and
// calendar.json beside it): whatever the files hold, a card comes out.
#include "core/library_index.h"
#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text = fuzz::text(data, size);
  Json speakers = library::object_of(text);
  FUZZ_CHECK(speakers.is_object());
  Json card = library::card_of("20260101-120000", speakers, speakers, speakers);
  FUZZ_CHECK(card["speakers"].is_array());
  (void)card.dump(-1, ' ', false, Json::error_handler_t::strict);
  auto folder = fuzz::scratch() / "data" / "20260101-120000";
  fuzz::put(folder / "meta.json", "{}");
  fuzz::put(folder / "speakers.json", text);
  Json read = library::card(files::Within(fuzz::scratch() / "data"), folder);
  FUZZ_CHECK(read["speakers"] == card["speakers"], "the file and its text give other speakers");
  return 0;
}
