// A stand-in `claude` for the tests: a shell script that records each run
// (arguments, folder, PWD, environment) under $KAVRO_T_CLAUDE_LOG and keeps
// the user-scope registration in ~/.claude.json as the real program does:
// `mcp add` writes mcpServers.kavro (0600) and refuses a second one (rc 1,
// "already exists"), `mcp remove` answers 0 then 1, `mcp get` starts the
// server with its input closed and answers 0 when the entry is there, else
// 1. KAVRO_T_CLAUDE_MODE: "hang" never answers, "kill" dies by SIGKILL,
// "refuse" fails every add without writing.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace claude_test {

inline std::filesystem::path stand_in(const std::filesystem::path& folder) {
  auto p = folder / "claude";
  write_script(p, R"sh(
PATH=/usr/bin:/bin:$PATH
log=${KAVRO_T_CLAUDE_LOG:-/dev/null}
if [ "$log" != /dev/null ]; then
  n=$(ls "$log" 2>/dev/null | wc -l)
  mkdir -p "$log/$n"
  printf '%s\n' "$@" > "$log/$n/argv"
  pwd > "$log/$n/cwd"
  printf '%s\n' "$PWD" > "$log/$n/pwd"
  /usr/bin/env > "$log/$n/env"
  echo $$ > "$log/$n/pid"
  [ -t 0 ] || cat > "$log/$n/stdin" 2>/dev/null
fi
case "$KAVRO_T_CLAUDE_MODE" in
  hang) exec sleep 600 ;;
  kill) kill -9 $$ ;;
esac
file="$HOME/.claude.json"
has() { [ -f "$file" ] && grep -q '"kavro"' "$file"; }
umask 077
case "$1 $2" in
  "mcp add")
    [ "$KAVRO_T_CLAUDE_MODE" = refuse ] && exit 1
    has && { echo "MCP server kavro already exists in user config" >&2; exit 1; }
    shift 2
    env=""
    while [ "$1" != "--" ] && [ $# -gt 0 ]; do
      if [ "$1" = "-e" ]; then shift; env="$env${env:+,}\"${1%%=*}\":\"${1#*=}\""; fi
      shift
    done
    shift
    cmd=$1; shift
    args=""
    for a in "$@"; do args="$args${args:+,}\"$a\""; done
    printf '{"numStartups":3,"mcpServers":{"kavro":{"type":"stdio","command":"%s","args":[%s],"env":{%s}}}}\n' "$cmd" "$args" "$env" > "$file"
    exit 0 ;;
  "mcp remove")
    has || { echo "No MCP server found with name: kavro" >&2; exit 1; }
    printf '{"numStartups":3,"mcpServers":{}}\n' > "$file"
    exit 0 ;;
  "mcp get")
    has || exit 1
    cmd=$(sed 's/.*"command":"\([^"]*\)".*/\1/' "$file")
    "$cmd" < /dev/null > /dev/null 2>&1
    exit 0 ;;
  "--version ")
    echo "2.1.358 (Claude Code)"; exit 0 ;;
esac
exit 2
)sh");
  return p;
}

}  // namespace claude_test
