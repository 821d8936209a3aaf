// kavro-connectors: prints the Claude connectors whose tools only read.
#include <cstdio>

#include "claude/connectors.h"

int main() {
  auto found = connectors::discover();
  if (!found) {
    std::fprintf(stderr, "Could not ask Claude Code for your connectors: %s\n",
                 found.error().full().c_str());
    return 1;
  }
  std::string line = connectors::to_json(*found) + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
