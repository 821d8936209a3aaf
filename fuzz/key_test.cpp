// The API key test's answer: any status and body give a result that is
// not Testing; 200 works and 401 is refused whatever the body.
#include <fuzzer/FuzzedDataProvider.h>

#include "app/model/key_test.h"
#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  long status = in.ConsumeBool() ? in.ConsumeIntegralInRange<long>(100, 599) : in.ConsumeIntegral<long>();
  std::string body = in.ConsumeRemainingBytesAsString();
  key_test::KeyTest t = key_test::answer(status, body);
  FUZZ_CHECK(t.state != key_test::KeyTest::State::Testing);
  if (status == 200) FUZZ_CHECK(t.state == key_test::KeyTest::State::Works);
  if (status == 401) FUZZ_CHECK(t.state == key_test::KeyTest::State::Failed);
  (void)key_test::line(t);
  return 0;
}
