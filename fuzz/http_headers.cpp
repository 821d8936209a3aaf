// The HTTP client's header lines, as the transfer hands them over one at a
// time, and the look-up of a header by name.
#include "core/http.h"
#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view rest = fuzz::text(data, size);
  http::Head head;
  while (!rest.empty()) {
    size_t nl = rest.find('\n');
    size_t n = nl == std::string_view::npos ? rest.size() : nl + 1;
    http::header_line(head, rest.substr(0, n));
    rest.remove_prefix(n);
  }
  for (const auto& h : head.headers) {
    FUZZ_CHECK(h.name.find(':') == std::string::npos);
    FUZZ_CHECK(head.header(h.name).has_value(), h.name);
  }
  (void)head.header("location");
  (void)head.header("Content-Length");
  return 0;
}
