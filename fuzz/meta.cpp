// meta.json: the typed record, the raw object every program reads, and a
// key-by-key update over whatever the file holds.
#include "core/meta.h"
#include "fuzz/records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text = fuzz::text(data, size);
  Result<Meta> m = fuzz::record<Meta>(text);
  Result<Json> raw = files::parse_repaired<Json>(text);

  auto folder = fuzz::scratch() / "rec";
  fuzz::put(folder / "meta.json", text);
  Json read = meta::read(folder);
  FUZZ_CHECK(read.is_object());
  Result<Json> updated = meta::update(folder, Json{{"status", "done"}, {"progress", 0.5}});
  // A text over the reader's cap reads as no record at all.
  const bool fits = text.size() <= files::size_cap(folder / "meta.json");
  if (raw && raw->is_object() && fits) {
    FUZZ_CHECK(updated, updated.error().full());
    Result<Json> back = json::parse(fuzz::bytes(folder / "meta.json"));
    FUZZ_CHECK(back && *back == *updated, "meta.json does not read back as written");
    FUZZ_CHECK(Meta::parse(files::render(*updated)) || !m, "an update broke a record that read");
  } else if (!updated) {
    // A file that does not read as an object stays as it was.
    FUZZ_CHECK(fuzz::bytes(folder / "meta.json") == text || !unicode::valid_utf8(text));
  }
  (void)meta::id_or_folder(m ? m->id : std::string(text.substr(0, 40)), folder);
  (void)meta::is_safe_id(text);
  return 0;
}
