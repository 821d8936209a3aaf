// A model download's answer headers: where its Content-Range says the
// bytes start.
#include <fmt/format.h>

#include "app/model/model_store.h"
#include "core/http.h"
#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view rest = fuzz::text(data, size);
  http::Head head;
  // The input without line breaks is the header's value alone.
  if (rest.find('\n') == std::string_view::npos) {
    http::header_line(head, "Content-Range: " + std::string(rest) + "\r\n");
  } else {
    while (!rest.empty()) {
      size_t nl = rest.find('\n');
      size_t n = nl == std::string_view::npos ? rest.size() : nl + 1;
      http::header_line(head, rest.substr(0, n));
      rest.remove_prefix(n);
    }
  }
  std::optional<std::uint64_t> first = models::range_start(head);
  if (first) {
    std::optional<std::string> value = head.header("content-range");
    FUZZ_CHECK(value && value->starts_with("bytes "), value.value_or(""));
    FUZZ_CHECK(value->find(fmt::format("{}-", *first)) != std::string::npos, *value);
  }
  return 0;
}
