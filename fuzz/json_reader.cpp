// The JSON pull reader: whole values (a key given twice keeps the later
// value), skipping, records read field by field, and the retry with bare
// NaN and infinities as null. What parses is UTF-8 and reads back the same
// after either writer.
#include "core/files.h"
#include "core/json.h"
#include "core/json_reader.h"
#include "core/state_file.h"
#include "core/unicode.h"
#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text = fuzz::text(data, size);
  Result<Json> v = json::parse(text);

  json::Reader skipping(text);
  skipping.skip();
  skipping.finish();
  // skip checks the syntax only: a number out of range passes it.
  FUZZ_CHECK(skipping.ok() || !v, "skip refused a value");

  if (v) {
    FUZZ_CHECK(unicode::valid_utf8(text));
    Result<Json> again = json::parse(files::render(*v));
    FUZZ_CHECK(again && *again == *v, files::render(*v));
    std::string sorted = state_file::render(*v);
    Result<Json> back = json::parse(sorted);
    FUZZ_CHECK(back && state_file::render(*back) == sorted, sorted);
  } else {
    FUZZ_CHECK(!v.error().full().empty());
  }

  Result<Json> repaired = files::parse_repaired<Json>(text);
  FUZZ_CHECK(!v || repaired, "the retry lost a value");

  // A record of three fields, by name or by place.
  static constexpr std::string_view names[] = {"a", "b", "c"};
  json::Reader r(text);
  std::string s;
  json::read_fields(r, names, json::Duplicates::fail, [&](size_t i) {
    switch (i) {
      case 0: r.text(s); break;
      case 1: (void)r.integer_in(-5, 5); break;
      default: r.list([&] { (void)r.number(); }); break;
    }
  });
  r.finish();
  (void)r.error();
  return 0;
}
