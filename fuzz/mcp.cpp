// One kavro-mcp request line through the whole server, over a copy of a
// small fixture library: every tool's tools/call, the other methods and
// lines that are no request. The reply is always one line of JSON.
#include <cstdlib>

#include "core/mcp_server.h"
#include "core/unicode.h"
#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  auto home = fuzz::scratch() / "home";
  std::filesystem::create_directories(home);
  std::filesystem::copy(KAVRO_SOURCE_DIR "/tests/note/fixtures/library", home / "data",
                        std::filesystem::copy_options::recursive);
  setenv("KAVRO_HOME", home.c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view line = fuzz::text(data, size);
  if (line.find('\n') != std::string_view::npos || !unicode::valid_utf8(line)) return 0;  // the server's own checks
  std::optional<Json> reply = mcp_server::answer_line(line);
  if (reply) {
    std::string out = reply->dump(-1, ' ', false, Json::error_handler_t::replace);
    FUZZ_CHECK(out.find('\n') == std::string::npos);
    FUZZ_CHECK(json::parse(out), out);
  }
  return 0;
}
