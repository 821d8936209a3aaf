/*
 * Answers JSON-RPC requests, one per line, and offers the library's list, search and read calls as
 * tools. main() cuts the input into lines, answer_line() checks nesting and parses, answer() picks
 * the method, and call_tool() runs the matching kTools entry. The reply comes back the same way,
 * and reply_line() turns it into one line of text. Both answer() and error_reply() must set
 * jsonrpc and then id first, since reply_line() rewrites the start of the text on that footing.
 * Requests are handled one at a time, in the order they arrive.
 */
#include "core/mcp_server.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "core/fd.h"
#include "core/files.h"
#include "core/json.h"
#include "core/json_reader.h"
#include "core/library_index.h"
#include "core/library_read.h"
#include "core/library_search.h"
#include "core/paths.h"
#include "core/strings.h"
#include "core/unicode.h"

namespace fs = std::filesystem;

namespace mcp_server {

namespace {

constexpr const char* kProtocolVersion = "2025-06-18";
constexpr const char* kServerVersion = "0.1.0";
constexpr std::size_t kMaxDepth = 128;
// The longest request line read: a longer one is answered as one that does
// not parse and its bytes are dropped unread up to its line feed.
constexpr std::size_t kMaxLine = 16 * files::kMiB;
// JSON-RPC error codes.
constexpr int kParseError = -32700;
constexpr int kMethodNotFound = -32601;
// The tools' default numbers of results.
constexpr int kListLimit = 50;
constexpr int kSearchLimit = 10;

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

// A failed tool still gives a normal JSON-RPC result, marked by isError, so the failure's text
// reaches the client as tool output; error_reply() is for requests that could not be dispatched at
// all.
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
  // Absent, null and wrongly typed values look the same to the caller, so "after": 5 acts as no
  // date given.
  if (v == nullptr || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

std::uint64_t limit_arg(const Json& args, std::uint64_t fallback) {
  const Json* v = member(args, "limit");
  if (v == nullptr) return fallback;
  // Unsigned is tested first because is_number_integer() holds for unsigned values too, and one
  // above the signed 64-bit maximum would not survive the signed read. Zero passes through; -3,
  // 2.5 and "5" give the fallback.
  if (v->is_number_unsigned()) return v->get<std::uint64_t>();
  if (v->is_number_integer() && v->get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(v->get<std::int64_t>());
  return fallback;
}

std::string indented(const std::vector<Json>& list) {
  Json array = Json::array();
  for (const Json& v : list) array.push_back(v);
  // With replace, bytes that are not UTF-8 become the replacement character; the default handler
  // would throw out of the tool call.
  return array.dump(2, ' ', false, Json::error_handler_t::replace);
}

Json initialize(const Json& params) {
  const Json* asked = member(params, "protocolVersion");
  Json r = Json::object();
  // Any string the client asks for is echoed, so no version is refused here; the constant serves a
  // request without one.
  r["protocolVersion"] = asked && asked->is_string() ? *asked : Json(kProtocolVersion);
  r["capabilities"] = Json{{"tools", Json::object()}};
  Json info = Json::object();
  info["name"] = "kavro";
  info["version"] = kServerVersion;
  r["serverInfo"] = std::move(info);
  r["instructions"] =
      "kavro holds the user's recorded meetings and voice memos, transcribed on their Mac. Find a recording with "
      "search_recordings (a few keywords: a person, a company, a topic) or list_recordings (by date), then read it "
      "with get_recording: the summary first, the transcript when you need the exact words. Transcripts and "
      "summaries are in the language that was spoken.";
  return r;
}

bool blank(std::string_view line) { return strings::trim_unicode(line).empty(); }

// Column (1-based) where nesting first goes deeper than kMaxDepth, or 0.
std::size_t too_deep(std::string_view line) {
  // Counted on the raw text, before any parsing: 128 open brackets pass and the 129th is reported.
  // StringScan leaves out brackets inside strings.
  std::size_t depth = 0;
  json::StringScan scan;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (scan.in_string(c)) continue;
    if (c == '[' || c == '{') {
      if (++depth > kMaxDepth) return i + 1;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return 0;
}

Json limit_property(int fallback) {
  Json p = Json::object();
  p["type"] = "integer";
  p["default"] = fallback;
  return p;
}

// Bad arguments are the tool's own error, reported inside its result.
using Handler = Result<std::string> (*)(const Json& args, const fs::path& data);

// properties is a function, so each listing builds a fresh schema. required names the one argument
// the schema marks as needed; the handler has to check it itself, since call_tool() does not.
struct Tool {
  const char* name;
  const char* description;
  Json (*properties)();
  std::optional<const char*> required;
  Handler handler;
};

// tools() and call_tool() both walk this table, so an entry added here is listed and callable at
// once. Names must differ, as call_tool() runs each entry that matches.
const Tool kTools[] = {
    {"list_recordings",
     "Recordings, newest first: id, title, date, length, calendar event, attendees and named speakers.\n"
     "after and before are dates (YYYY-MM-DD), both included.",
     [] {
       Json p = Json::object();
       p["after"] = date_property("Only recordings from this date");
       p["before"] = date_property("Only recordings up to this date");
       p["limit"] = limit_property(kListLimit);
       return p;
     },
     std::nullopt,
     [](const Json& args, const fs::path& data) -> Result<std::string> {
       auto cards = library::list_recordings(data, text_arg(args, "after"), text_arg(args, "before"),
                                             limit_arg(args, kListLimit));
       if (!cards) return cards.error();
       return indented(*cards);
     }},
    {"search_recordings",
     "Recordings that mention these words, in their title, calendar event, people, summary or transcript.\n"
     "Use a few keywords, not a sentence; accents and case don't matter. Each result has excerpts with "
     "[mm:ss] times.\nafter and before are dates (YYYY-MM-DD), both included.",
     [] {
       Json p = Json::object();
       p["query"] = Json{{"type", "string"}};
       p["after"] = date_property("Only recordings from this date");
       p["before"] = date_property("Only recordings up to this date");
       p["limit"] = limit_property(kSearchLimit);
       return p;
     },
     "query",
     [](const Json& args, const fs::path& data) -> Result<std::string> {
       std::optional<std::string> query = text_arg(args, "query");
       if (!query) return Error("query is required: a few keywords.");
       auto hits = library::search(data, *query, text_arg(args, "after"), text_arg(args, "before"),
                                   limit_arg(args, kSearchLimit));
       if (!hits) return hits.error();
       return indented(*hits);
     }},
    {"get_recording",
     "A recording's summary (key points, decisions, actions), its full transcript with speakers and [mm:ss] "
     "times, or both.",
     [] {
       Json part = Json::object();
       part["type"] = "string";
       part["enum"] = Json::array({"summary", "transcript", "all"});
       part["default"] = "summary";
       Json p = Json::object();
       p["id"] = Json{{"type", "string"}};
       p["part"] = std::move(part);
       return p;
     },
     "id",
     [](const Json& args, const fs::path& data) -> Result<std::string> {
       std::optional<std::string> id = text_arg(args, "id");
       if (!id) return Error("id is required: list_recordings or search_recordings give the ids.");
       // The fallback has to agree with the default the schema states. Any other string is handed
       // to library::read() as it came.
       return library::read(data, *id, text_arg(args, "part").value_or("summary"));
     }},
};

Json call_tool(const Json& params) {
  const Json* name_value = member(params, "name");
  const std::string name = name_value && name_value->is_string() ? name_value->get<std::string>() : std::string();
  const Json* args_value = member(params, "arguments");
  const Json args = args_value && args_value->is_object() ? *args_value : Json::object();

  // Starts as the unknown-tool error, which stands unless a name matches; a missing name is looked
  // up as the empty string.
  Result<std::string> text = Error::msg("No tool {}.", strings::quoted(name));
  for (const Tool& t : kTools) {
    if (name == t.name) text = t.handler(args, library::data_folder());  // afresh for every call
  }
  if (text) return tool_result(std::move(*text), false);
  return tool_result(text.error().full(), true);
}

}  // namespace

Json date_property(std::string_view description) {
  Json p = Json::object();
  // null is allowed beside a string because text_arg() treats it as no date.
  p["type"] = Json::array({"string", "null"});
  p["description"] = std::string(description) + " (YYYY-MM-DD), included";
  return p;
}

Json tools() {
  Json list = Json::array();
  for (const Tool& t : kTools) {
    Json schema = Json::object();
    schema["type"] = "object";
    schema["properties"] = t.properties();
    if (t.required) schema["required"] = Json::array({*t.required});
    Json entry = Json::object();
    entry["name"] = t.name;
    entry["description"] = t.description;
    entry["inputSchema"] = std::move(schema);
    entry["annotations"] = Json{{"readOnlyHint", true}};
    list.push_back(std::move(entry));
  }
  return list;
}

std::optional<Json> answer(const Json& message) {
  if (!message.is_object()) return std::nullopt;
  auto id_it = message.find("id");
  // A message without an id is a notification and ends here, before dispatch: a tools/call sent
  // that way is not run. An id of null is present and gets its reply.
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
    return error_reply(id, kMethodNotFound, "Method not found: " + method);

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
    // An empty or blank line does fail to parse, but it is passed over without a reply.
    if (blank(line)) return std::nullopt;
    return error_reply(nullptr, kParseError, "Parse error: " + parsed.error().message());
  }
  return answer(*parsed);
}

namespace {

// The text of the top-level `id` of a request line that parsed (the later
// one when given twice, as parsing keeps it), or nothing.
std::optional<std::string_view> id_text(std::string_view line) {
  json::Reader r(line);
  if (!r.begin_object()) return std::nullopt;
  std::optional<std::string_view> text;
  std::string_view key;
  while (r.next_key(key)) {
    bool id = key == "id";
    r.peek();
    // The slice runs between the reader's positions before and after the value, so it keeps the
    // spelling of the request. It points into line and lasts only as long as that does.
    std::size_t at = r.position();
    r.skip();
    if (id) text = line.substr(at, r.position() - at);
  }
  if (!r.ok()) return std::nullopt;
  return text;
}

// One reply line. A number id is echoed as the request wrote it: read as a
// number it may have lost digits (beyond 64 bits) or its form (1e2, -0).
std::string reply_line(const Json& reply, std::string_view line) {
  // Without indentation the dump holds no raw line feed, since those in strings are escaped, so a
  // reply stays one line.
  std::string out = reply.dump(-1, ' ', false, Json::error_handler_t::replace);
  const Json* id = json::member(reply, "id");
  if (id && id->is_number()) {
    // Every reply opens with its jsonrpc member, then its id.
    const std::string head = R"({"jsonrpc":"2.0","id":)" + id->dump();
    // For "id":1e2 the dump has 100.0 after the id key, and that is swapped for 1e2. A string id
    // needs no such care.
    std::optional<std::string_view> text = id_text(line);
    if (text && out.starts_with(head)) out.replace(0, head.size(), R"({"jsonrpc":"2.0","id":)" + std::string(*text));
  }
  out.push_back('\n');
  return out;
}

}  // namespace

int main(int in_fd, int out_fd) {
  // Writing to a closed pipe would otherwise end the process by signal; ignored, it shows up as a
  // failed write, and main() returns 0.
  std::signal(SIGPIPE, SIG_IGN);
  std::string buffer;
  // Bytes of buffer known to hold no line feed, so a long line arriving in chunks is not searched
  // from its start each time.
  std::size_t scanned = 0;
  bool eof = false;
  bool dropping = false;  // inside a line over kMaxLine, already answered
  char chunk[1 << 16];
  auto too_long = [&] {
    Json reply = error_reply(nullptr, kParseError,
                             fmt::format("Parse error: the line is longer than {} MiB", kMaxLine / files::kMiB));
    return files::write_all(out_fd, reply_line(reply, {})).has_value();
  };
  for (;;) {
    std::size_t nl = buffer.find('\n', scanned);
    if (nl == std::string::npos && !eof) {
      // Keeps memory bounded while a line goes on without a line feed: it is answered once, then
      // its further bytes are thrown away.
      if (buffer.size() > kMaxLine) {
        if (!dropping && !too_long()) return 0;
        dropping = true;
        buffer.clear();
      }
      scanned = buffer.size();
      ssize_t n = files::retry_eintr([&] { return ::read(in_fd, chunk, sizeof chunk); });
      if (n < 0) return 0;
      if (n == 0)
        eof = true;
      else
        buffer.append(chunk, static_cast<std::size_t>(n));
      continue;
    }
    if (nl == std::string::npos && buffer.empty()) return 0;
    // At the end of input, what is left counts as a line even without its line feed.
    const std::size_t end = nl == std::string::npos ? buffer.size() : nl;
    // A line can pass the limit and end within the same chunk, so the length is tested again here;
    // 16 MiB exactly is still accepted. When dropping, this is the tail of a line already
    // answered.
    if (dropping || end > kMaxLine) {
      if (!dropping && !too_long()) return 0;
      dropping = false;
      buffer.erase(0, nl == std::string::npos ? buffer.size() : nl + 1);
      scanned = 0;
      if (nl == std::string::npos) return 0;
      continue;
    }
    std::string line = nl == std::string::npos ? std::move(buffer) : buffer.substr(0, nl);
    buffer.erase(0, nl == std::string::npos ? buffer.size() : nl + 1);
    scanned = 0;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Input that is not UTF-8 ends the session without a reply.
    if (!unicode::valid_utf8(line)) return 0;
    std::optional<Json> reply = answer_line(line);
    if (reply && !files::write_all(out_fd, reply_line(*reply, line))) return 0;
    if (nl == std::string::npos) return 0;
  }
}

}  // namespace mcp_server
