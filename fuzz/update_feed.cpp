// The update feed (expat): the releases of an appcast, the choice of the
// one to offer, and each release's notes made plain.
#include "app/model/updates.h"
#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text = fuzz::text(data, size);
  Result<std::vector<updates::Release>> all = updates::releases(text);
  if (all) {
    for (const auto& r : *all) {
      (void)updates::plain(r.notes);
      (void)updates::notes(r.notes);
      (void)updates::compare(r.version, "1.2.10");
    }
    (void)updates::choose(*all, "1.0", std::string("14.0"));
    (void)updates::choose(*all, "1.0", std::nullopt);
  }
  (void)updates::plain(text);
  (void)updates::notes(text);
  return 0;
}
