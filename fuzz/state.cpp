// state.json: the user's own state of a recording.
#include "core/records.h"
#include "fuzz/records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)fuzz::record<UserState>(fuzz::text(data, size));
  return 0;
}
