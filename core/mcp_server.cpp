#include "core/mcp_server.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "core/files.h"
#include "core/json.h"
#include "core/library_index.h"
#include "core/library_read.h"
#include "core/library_search.h"
#include "core/paths.h"
#include "core/strings.h"
#include "core/unicode.h"

namespace fs = std::filesystem;

namespace kavro_mcp {

namespace {

constexpr const char* kProtocolVersion = "2025-06-18";
constexpr std::size_t kMaxDepth = 128;

Json error_reply(const Json& id, int code, std::string message) {
  Json r = Json::object();
  r["jsonrpc"] = "2.0";
  r["id"] = id;
  Json e = Json::object();
  e["code"] = code;
  e["message"] = std::move(message);
  r["error"] = std::move(e);
  return r;
}

Json tool_result(std::string text, bool is_error) {
  Json item = Json::object();
  item["type"] = "text";
  item["text"] = std::move(text);
  Json r = Json::object();
  r["content"] = Json::array({std::move(item)});
  r["isError"] = is_error;
  return r;
}

using json::member;

std::optional<std::string> text_arg(const Json& args, const char* key) {
  const Json* v = member(args, key);
  if (v == nullptr || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

std::uint64_t limit_arg(const Json& args, std::uint64_t fallback) {
  const Json* v = member(args, "limit");
  if (v == nullptr) return fallback;
  if (v->is_number_unsigned()) return v->get<std::uint64_t>();
  if (v->is_number_integer() && v->get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(v->get<std::int64_t>());
  return fallback;
}

std::string indented(const std::vector<Json>& list) {
  Json array = Json::array();
  for (const Json& v : list) array.push_back(v);
  return array.dump(2, ' ', false, Json::error_handler_t::replace);
}

Json call_tool(const Json& params) {
  const Json* name_value = member(params, "name");
  const std::string name = name_value && name_value->is_string() ? name_value->get<std::string>() : std::string();
  const Json* args_value = member(params, "arguments");
  const Json args = args_value && args_value->is_object() ? *args_value : Json::object();

  const fs::path data = library::data_folder();  // afresh for every call
  const std::optional<std::string> after = text_arg(args, "after");
  const std::optional<std::string> before = text_arg(args, "before");

  Result<std::string> text = Error();
  if (name == "list_recordings") {
    auto cards = library::list_recordings(data, after, before, limit_arg(args, 50));
    text = cards ? Result<std::string>(indented(*cards)) : Result<std::string>(cards.error());
  } else if (name == "search_recordings") {
    std::optional<std::string> query = text_arg(args, "query");
    if (!query) {
      text = Error("query is required: a few keywords.");
    } else {
      auto hits = library::search(data, *query, after, before, limit_arg(args, 10));
      text = hits ? Result<std::string>(indented(*hits)) : Result<std::string>(hits.error());
    }
  } else if (name == "get_recording") {
    std::optional<std::string> id = text_arg(args, "id");
    if (!id) {
      text = Error("id is required: list_recordings or search_recordings give the ids.");
    } else {
      text = library::read(data, *id, text_arg(args, "part").value_or("summary"));
    }
  } else {
    text = Error::msg("No tool {}.", strings::quoted(name));
  }
  if (text) return tool_result(std::move(*text), false);
  return tool_result(text.error().full(), true);
}

Json initialize(const Json& params) {
  const Json* asked = member(params, "protocolVersion");
  Json r = Json::object();
  r["protocolVersion"] = asked && asked->is_string() ? *asked : Json(kProtocolVersion);
  r["capabilities"] = Json{{"tools", Json::object()}};
  Json info = Json::object();
  info["name"] = "kavro";
  info["version"] = "0.1.0";
  r["serverInfo"] = std::move(info);
  r["instructions"] =
      "kavro holds the user's recorded meetings and voice memos, transcribed on their Mac. Find a recording with "
      "search_recordings (a few keywords: a person, a company, a topic) or list_recordings (by date), then read it "
      "with get_recording: the summary first, the transcript when you need the exact words. Transcripts and "
      "summaries are in the language that was spoken.";
  return r;
}

Json tool(const char* name, const char* description, Json properties, std::optional<const char*> required) {
  Json schema = Json::object();
  schema["type"] = "object";
  schema["properties"] = std::move(properties);
  if (required) schema["required"] = Json::array({*required});
  Json t = Json::object();
  t["name"] = name;
  t["description"] = description;
  t["inputSchema"] = std::move(schema);
  t["annotations"] = Json{{"readOnlyHint", true}};
  return t;
}

Json limit_property(int fallback) {
  Json p = Json::object();
  p["type"] = "integer";
  p["default"] = fallback;
  return p;
}

bool blank(std::string_view line) { return strings::trim_unicode(line).empty(); }

// Column (1-based) where nesting first goes deeper than kMaxDepth, or 0.
std::size_t too_deep(std::string_view line) {
  std::size_t depth = 0;
  bool in_string = false, escaped = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (in_string) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxDepth) return i + 1;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return 0;
}

}  // namespace

Json date_property(std::string_view description) {
  Json p = Json::object();
  p["type"] = Json::array({"string", "null"});
  p["description"] = std::string(description) + " (YYYY-MM-DD), included";
  return p;
}

Json tools() {
  Json list_props = Json::object();
  list_props["after"] = date_property("Only recordings from this date");
  list_props["before"] = date_property("Only recordings up to this date");
  list_props["limit"] = limit_property(50);

  Json search_props = Json::object();
  search_props["query"] = Json{{"type", "string"}};
  search_props["after"] = date_property("Only recordings from this date");
  search_props["before"] = date_property("Only recordings up to this date");
  search_props["limit"] = limit_property(10);

  Json part = Json::object();
  part["type"] = "string";
  part["enum"] = Json::array({"summary", "transcript", "all"});
  part["default"] = "summary";
  Json get_props = Json::object();
  get_props["id"] = Json{{"type", "string"}};
  get_props["part"] = std::move(part);

  return Json::array({
      tool("list_recordings",
           "Recordings, newest first: id, title, date, length, calendar event, attendees and named speakers.\n"
           "after and before are dates (YYYY-MM-DD), both included.",
           std::move(list_props), std::nullopt),
      tool("search_recordings",
           "Recordings that mention these words, in their title, calendar event, people, summary or transcript.\n"
           "Use a few keywords, not a sentence; accents and case don't matter. Each result has excerpts with "
           "[mm:ss] times.\nafter and before are dates (YYYY-MM-DD), both included.",
           std::move(search_props), "query"),
      tool("get_recording",
           "A recording's summary (key points, decisions, actions), its full transcript with speakers and [mm:ss] "
           "times, or both.",
           std::move(get_props), "id"),
  });
}

std::optional<Json> answer(const Json& message) {
  if (!message.is_object()) return std::nullopt;
  auto id_it = message.find("id");
  if (id_it == message.end()) return std::nullopt;
  const Json& id = *id_it;
  const Json* method_value = member(message, "method");
  const std::string method = method_value && method_value->is_string() ? method_value->get<std::string>() : "";
  const Json* params_value = member(message, "params");
  const Json params = params_value ? *params_value : Json();

  Json result;
  if (method == "initialize")
    result = initialize(params);
  else if (method == "ping")
    result = Json::object();
  else if (method == "tools/list")
    result = Json{{"tools", tools()}};
  else if (method == "tools/call")
    result = call_tool(params);
  else
    return error_reply(id, -32601, "Method not found: " + method);

  Json r = Json::object();
  r["jsonrpc"] = "2.0";
  r["id"] = id;
  r["result"] = std::move(result);
  return r;
}

std::optional<Json> answer_line(std::string_view line) {
  Result<Json> parsed = Error();
  if (std::size_t col = too_deep(line))
    parsed = Error::msg("nesting too deep at line 1, column {}", col);
  else
    parsed = json::parse(line);
  if (!parsed) {
    if (blank(line)) return std::nullopt;
    return error_reply(nullptr, -32700, "Parse error: " + parsed.error().message());
  }
  return answer(*parsed);
}

int main(int in_fd, int out_fd) {
  std::signal(SIGPIPE, SIG_IGN);
  std::string buffer;
  std::size_t scanned = 0;
  bool eof = false;
  char chunk[1 << 16];
  for (;;) {
    std::size_t nl = buffer.find('\n', scanned);
    if (nl == std::string::npos && !eof) {
      scanned = buffer.size();
      ssize_t n = ::read(in_fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return 0;
      if (n == 0)
        eof = true;
      else
        buffer.append(chunk, static_cast<std::size_t>(n));
      continue;
    }
    if (nl == std::string::npos && buffer.empty()) return 0;
    std::string line = nl == std::string::npos ? std::move(buffer) : buffer.substr(0, nl);
    buffer.erase(0, nl == std::string::npos ? buffer.size() : nl + 1);
    scanned = 0;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!unicode::valid_utf8(line)) return 0;
    std::optional<Json> reply = answer_line(line);
    if (reply) {
      std::string out = reply->dump(-1, ' ', false, Json::error_handler_t::replace);
      out.push_back('\n');
      if (!files::write_all(out_fd, out)) return 0;
    }
    if (nl == std::string::npos) return 0;
  }
}

}  // namespace kavro_mcp
