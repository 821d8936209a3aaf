/*
 * Finds the connected servers of a `claude` run that offer at least one tool judged read-only.
 * discover starts the run, feeds its output line by line to init_message until one line is
 * accepted, ends the run and hands that message to from_init. There each usable server goes
 * through connected, which picks its tools by the text from prefix and keeps those reads_only
 * accepts. That judgement rests on the words in a tool's name alone, never on a call to the tool.
 */
#include "claude/connectors.h"

#include <algorithm>
#include <array>

#include "claude/claude_code.h"
#include "core/json.h"
#include "core/unicode.h"

namespace connectors {
namespace {

// A name needs one of these to count as reading, so a tool with no known word is left out.
constexpr std::array<std::string_view, 14> READING = {
    "get", "list", "read", "find", "view", "show", "fetch",
    "query", "count", "search", "lookup", "download", "describe", "retrieve"};

// One of these outweighs any number of READING words. Entries must be single lower-case words,
// since they are compared whole with what words gives: "updated" does not match "update".
constexpr std::array<std::string_view, 36> WRITING = {
    "send", "create", "update", "delete", "remove", "write", "trash", "share", "modify",
    "move", "set", "add", "post", "reply", "mark", "upload", "execute", "run",
    "publish", "copy", "edit", "insert", "append", "clear", "archive", "restore", "pause",
    "resume", "declare", "correct", "request", "authenticate", "rename", "submit", "call", "restart"};

bool upper(char c) { return c >= 'A' && c <= 'Z'; }
bool lower(char c) { return c >= 'a' && c <= 'z'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

template <size_t N>
bool among(const std::array<std::string_view, N>& list, std::string_view w) {
  return std::find(list.begin(), list.end(), w) != list.end();
}

}  // namespace

std::string prefix(std::string_view server) {
  std::string out = "mcp__";
  for (size_t i = 0; i < server.size();) {
    // One "_" per character outside [A-Za-z0-9_-], whatever its length in bytes.
    char32_t c = unicode::next(server, i);
    // The range test comes first because std::isalnum is defined only for unsigned char values and
    // EOF.
    bool keep = c < 0x80 && (std::isalnum(static_cast<int>(c)) || c == '_' || c == '-');
    out += keep ? static_cast<char>(c) : '_';
  }
  out += "__";
  return out;
}

// Splits at case changes, digits and other characters: "getHTTPFile2" gives get, http, file, 2.
std::vector<std::string> words(std::string_view s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    size_t start = i;
    if (upper(c)) {
      size_t j = i;
      while (j < s.size() && upper(s[j])) ++j;
      size_t run = j - i;
      // A single capital must not take this branch: j - 1 would be the start again, and the loop
      // would never advance.
      if (j < s.size() && lower(s[j]) && run >= 2) {
        i = j - 1;  // the last capital begins the next word
      } else {
        while (j < s.size() && lower(s[j])) ++j;
        i = j;
      }
    } else if (lower(c)) {
      while (i < s.size() && lower(s[i])) ++i;
    } else if (digit(c)) {
      while (i < s.size() && digit(s[i])) ++i;
    } else {
      // Separators and non-ASCII bytes end a word and belong to none.
      ++i;
      continue;
    }
    std::string w(s.substr(start, i - start));
    for (auto& ch : w) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    out.push_back(std::move(w));
  }
  return out;
}

bool reads_only(std::string_view tool) {
  // The own name: the last of at most three pieces split at "__".
  std::string_view own = tool;
  // "mcp__Mail__get_item" is cut to "get_item"; a name without "__" is judged whole.
  for (int cuts = 0; cuts < 2; ++cuts) {
    auto at = own.find("__");
    if (at == std::string_view::npos) break;
    own.remove_prefix(at + 2);
  }
  bool reads = false;
  for (const auto& w : words(own)) {
    // Position does not matter: "list_and_delete" is refused although "list" came first.
    if (among(WRITING, w)) return false;
    if (among(READING, w)) reads = true;
  }
  return reads;
}

std::vector<std::string> connected(std::string_view server, const std::vector<std::string>& tools) {
  // The closing "__" keeps server "Mail" from claiming the tools of "Mail2".
  std::string p = prefix(server);
  std::vector<std::string> out;
  for (const auto& t : tools)
    if (t.starts_with(p) && reads_only(t)) out.push_back(t);
  return out;
}

std::vector<Connector> from_init(const nlohmann::ordered_json& init) {
  std::vector<std::string> tools = json::strings_of(init, "tools");
  std::vector<Connector> out;
  auto servers = init.find("mcp_servers");
  if (servers == init.end() || !servers->is_array()) return out;
  for (const auto& s : *servers) {
    // A malformed entry is skipped, so the servers after it are still read.
    if (!s.is_object()) continue;
    auto name = s.find("name");
    auto status = s.find("status");
    if (name == s.end() || !name->is_string() || status == s.end() || !status->is_string()) continue;
    const auto& n = name->get_ref<const std::string&>();
    if (n.empty() || n == "kavro" || status->get_ref<const std::string&>() != "connected") continue;
    auto mine = connected(n, tools);
    if (mine.empty()) continue;
    out.push_back({n, std::move(mine)});
  }
  return out;
}

std::optional<nlohmann::ordered_json> init_message(std::string_view line) {
  Result<Json> parsed = json::parse(line);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  Json& v = *parsed;
  auto type = v.find("type");
  auto sub = v.find("subtype");
  if (type != v.end() && *type == "system" && sub != v.end() && *sub == "init") return std::move(v);
  return std::nullopt;
}

Result<std::vector<Connector>> discover(std::chrono::milliseconds limit) {
  process::Command cmd = claude_code(
      {"-p", "--output-format", "stream-json", "--verbose", "--tools", "", "--max-turns", "1"});
  cmd.in = process::Stdio::Pipe;
  cmd.out = process::Stdio::Pipe;
  // Nothing here reads the error stream; a pipe left unread could fill up and block the run.
  cmd.err = process::Stdio::Null;
  cmd.own_group = true;  // so the kill reaches what it started too
  auto started = process::Child::spawn(cmd);
  if (!started) return std::move(started.error()).context("the `claude` command was not found");
  process::Child child = std::move(*started);
  (void)child.write_input("ok");
  // The end of input tells the run that its prompt is complete.
  child.close_input();

  // One deadline covers the whole run, so a steady flow of other lines cannot extend it.
  auto deadline = process::Clock::now() + limit;
  std::optional<nlohmann::ordered_json> init;
  std::string line;
  while (child.read_line(line, deadline) == process::ReadResult::Line)
    if ((init = init_message(line))) break;
  child.close_output();
  // Reached with or without an init message, so the run never outlives this call.
  child.kill_and_wait();
  if (!init) return std::vector<Connector>{};
  return from_init(*init);
}

std::string to_json(const std::vector<Connector>& list) {
  // Made an array explicitly: a default value would print an empty list as "null" instead of "[]".
  nlohmann::ordered_json arr = nlohmann::ordered_json::array();
  for (const auto& c : list) {
    nlohmann::ordered_json o;
    o["name"] = c.name;
    o["tools"] = c.tools;
    arr.push_back(std::move(o));
  }
  return arr.dump();
}

}  // namespace connectors
