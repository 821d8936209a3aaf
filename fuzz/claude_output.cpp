// What the `claude` command prints: `auth status --json`, and the
// stream-json lines of a print-mode run, whose init message names the
// connectors.
#include "claude/claude_code.h"
#include "claude/connectors.h"
#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view rest = fuzz::text(data, size);
  (void)claude_access::signed_in(rest);
  while (!rest.empty()) {
    size_t nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
    (void)claude_access::signed_in(line);
    auto init = connectors::init_message(line);
    if (!init) continue;
    std::vector<connectors::Connector> list = connectors::from_init(*init);
    for (const auto& c : list) {
      FUZZ_CHECK(!c.name.empty() && c.name != "kavro" && !c.tools.empty(), c.name);
      for (const auto& tool : c.tools) FUZZ_CHECK(tool.starts_with(connectors::prefix(c.name)), tool);
    }
    auto again = nlohmann::json::parse(connectors::to_json(list), nullptr, false);
    FUZZ_CHECK(again.is_array() && again.size() == list.size());
  }
  return 0;
}
