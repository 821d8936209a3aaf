// folders.json: every folder's rules; what reads, written with the state
// writer and read again, is the same.
#include "app/model/folder_rules.h"
#include "core/state_file.h"
#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text = fuzz::text(data, size);
  Result<folder_rules::Folders> f = folder_rules::parse_folders(text);
  if (!f) return 0;
  std::string written = state_file::render(folder_rules::to_json(*f));
  Result<folder_rules::Folders> again = folder_rules::parse_folders(written);
  FUZZ_CHECK(again, written + "\n" + (again ? "" : again.error().full()));
  FUZZ_CHECK(*again == *f, written);
  for (const auto& [name, rules] : *f) (void)folder_rules::rules_for(*f, name).with_mode(rules.mode);
  return 0;
}
