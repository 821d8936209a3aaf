// corrections.json: the user's word corrections; what reads, written and
// read again, is the same list.
#include "core/records.h"
#include "core/state_file.h"
#include "fuzz/records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (auto list = fuzz::record<std::vector<Correction>>(fuzz::text(data, size))) {
    auto again = Correction::parse_list(state_file::render(Correction::to_json_list(*list)));
    FUZZ_CHECK(again && *again == *list, "corrections do not read back as written");
  }
  return 0;
}
