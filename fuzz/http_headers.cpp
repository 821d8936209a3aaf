// The HTTP client's header lines, as the transfer hands them over one at a
// time, and the look-up of a header by name.
#include <unordered_map>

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
  // The first value of each name; the look-up is checked on a few names
  // only, as it searches the list.
  std::unordered_map<std::string, const std::string*> first;
  for (const auto& h : head.headers) {
    FUZZ_CHECK(h.name.find(':') == std::string::npos);
    first.emplace(h.name, &h.value);
  }
  const size_t n = head.headers.size();
  for (size_t i = 0; i < n; i = i < 8 || i + 8 >= n ? i + 1 : n - 8) {
    const std::string& name = head.headers[i].name;
    std::string upper = name;
    for (char& c : upper)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    auto found = head.header(upper);
    FUZZ_CHECK(found && *found == *first.at(name), name);
  }
  (void)head.header("location");
  (void)head.header("Content-Length");
  return 0;
}
