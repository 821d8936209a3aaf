// The property-list reader (the earlier program's preferences), and the
// preferences taken over from it.
#include "app/model/prefs.h"
#include "core/plist.h"
#include "platform/defaults.h"
#include "fuzz/fuzz.h"

namespace {

// Visits nested values recursively, so the typed accessors run at each depth. The sum is one per
// value plus the key bytes: {"ab": [1]} gives 1 + 2 + 2 = 5.
size_t walk(const plist::Value& v) {
  size_t n = 1;
  if (v.is<plist::Dict>())
    for (const auto& [k, x] : v.as<plist::Dict>()) n += walk(x) + k.size();
  else if (v.is<plist::Array>())
    for (const auto& x : v.as<plist::Array>()) n += walk(x);
  else if (v.is<plist::Date>())
    (void)plist::date_text(v.as<plist::Date>());
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text = fuzz::text(data, size);
  Result<plist::Value> v = plist::parse(text);
  if (v) (void)walk(*v);
  // Gets the raw text even when the parse above failed, so refused lists take this path too.
  if (std::optional<Json> values = Prefs::earlier_values(platform::FakeDefaults{std::string(text)}))
    (void)Prefs::from_values(*values);
  return 0;
}
