// The Claude desktop app's claude_desktop_config.json: whether it names
// kavro, and adding and removing kavro, which keeps every other server.
#include "claude/claude_code.h"
#include "core/json.h"
#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text = fuzz::text(data, size);
  auto file = fuzz::scratch() / "Claude" / "claude_desktop_config.json";
  fuzz::put(file, text);
  (void)claude_access::is_in_desktop_app(file);

  const std::vector<std::string> command = {"/opt/kavro/bin/kavro-mcp", "--library", "/home/me/Kavro"};
  Result<std::string> on = claude_access::edit_desktop_config(std::string(text), command, true);
  Result<Json> before = json::parse(text);
  if (!before || !before->is_object()) {
    FUZZ_CHECK(!on, "a text that is no object was edited");
    return 0;
  }
  FUZZ_CHECK(on, on.error().full());
  fuzz::put(file, *on);
  FUZZ_CHECK(claude_access::is_in_desktop_app(file), *on);

  Result<std::string> off = claude_access::edit_desktop_config(*on, command, false);
  FUZZ_CHECK(off, off.error().full());
  fuzz::put(file, *off);
  FUZZ_CHECK(!claude_access::is_in_desktop_app(file), *off);
  Result<Json> after = json::parse(*off);
  FUZZ_CHECK(after && after->is_object());
  // Every other server of the file, and every other member, is kept.
  const Json* servers = json::member(*before, "mcpServers");
  if (servers && servers->is_object())
    for (auto it = servers->begin(); it != servers->end(); ++it)
      if (it.key() != "kavro") FUZZ_CHECK((*after)["mcpServers"].contains(it.key()), it.key());
  for (auto it = before->begin(); it != before->end(); ++it)
    if (it.key() != "mcpServers") FUZZ_CHECK(after->contains(it.key()), it.key());
  return 0;
}
