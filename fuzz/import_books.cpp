// The importers' bookkeeping over an imports folder that anyone may have
// written to: its file names and side files (<stem>.json), whether a
// recording was imported, and the dates the services give.
#include <fuzzer/FuzzedDataProvider.h>

#include "core/import_books.h"
#include "core/unicode.h"
#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  auto folder = fuzz::scratch() / "imports" / "pocket";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);

  std::string date = in.ConsumeRandomLengthString(40);
  std::string id = in.ConsumeRandomLengthString(20);
  if (Result<importers::Moment> m = importers::read_rfc3339(date)) {
    // Written in local time and read again: the same second (years of four
    // digits only, as the reader takes).
    std::string written = importers::rfc3339_local(*m);
    auto again = importers::read_rfc3339(written);
    if (written.size() == 25 && written[0] != '-')
      FUZZ_CHECK(again && std::chrono::floor<std::chrono::seconds>(*again) == std::chrono::floor<std::chrono::seconds>(*m),
                 date + " " + written);
  }
  (void)importers::read_spaced_date(date);
  auto start = importers::read_rfc3339(date);
  importers::Moment when = start ? *start : importers::Moment(std::chrono::seconds(1798761600));
  std::string stem = importers::stem(when, id);
  FUZZ_CHECK(unicode::valid_utf8(stem) && stem.find('/') == std::string::npos, stem);

  // Files the folder holds: a name (or the stem and an ending), and maybe a side file.
  bool audio_named = false;
  while (in.remaining_bytes() > 0) {
    std::string name = in.ConsumeBool() ? stem + in.ConsumeRandomLengthString(12) : in.ConsumeRandomLengthString(60);
    std::string side = in.ConsumeRandomLengthString(300);
    if (!fuzz::nameable(name)) continue;
    fuzz::put(folder / name, "audio");
    if (name.starts_with(stem + ".") && !name.ends_with(".json") && !name.ends_with(".part")) audio_named = true;
    auto dot = name.rfind('.');
    if (!side.empty() && dot != std::string::npos && dot > 0) fuzz::put(folder / (name.substr(0, dot) + ".json"), side);
  }
  bool found = importers::imported(folder, stem, id);
  if (audio_named) FUZZ_CHECK(found, stem);
  (void)importers::imported(folder, stem);
  FUZZ_CHECK(unicode::valid_utf8(importers::lossy(id)));
  return 0;
}
