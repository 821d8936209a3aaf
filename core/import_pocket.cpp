/*
 * Pages through a Pocket account's recordings and puts the new ones in line for the library. The
 * import loop sees the service only through the Pocket interface; PocketApi implements it with
 * JSON requests that retry when rate limited and with a streamed audio download. For each
 * recording the loop settles id, date and file stem, skips what is already imported, then asks for
 * details and an audio link, downloads to a ".part" file and hands everything to enqueue. Trouble
 * with one recording becomes a report line, while a failing page request, folder creation or
 * enqueue ends the run.
 */
#include "core/import_pocket.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "core/fd.h"
#include "core/files.h"
#include "core/http.h"
#include "core/json.h"
#include "core/strings.h"
#include "core/unicode.h"

namespace fs = std::filesystem;

namespace importers {
namespace {

constexpr std::size_t MAX_ANSWER = 10 * 1024 * 1024;
// Counts repeats after the first request, so one call to get sends at most five.
constexpr int MAX_RETRIES = 4;


// Seconds from a retry-after value that reads as a decimal number.
std::optional<double> retry_after(const std::optional<std::string>& value) {
  // An absent, empty or non-numeric value (a date, say) gives none, and get then uses its own
  // doubling wait.
  if (!value || value->empty()) return std::nullopt;
  double v = 0;
  const char* b = value->data();
  const char* e = b + value->size();
  auto [p, ec] = std::from_chars(b, e, v);
  // The whole value must be consumed, so "5s" is refused. from_chars also accepts "inf" and "nan",
  // which the finite test drops.
  if (ec != std::errc() || p != e || !std::isfinite(v) || v < 0) return std::nullopt;
  return std::min(v, 300.0);  // a wait never longer than a download may take
}

// Whether a value carries anything: null, false, zero, an empty string and an empty array or
// object do not. The import uses it to decide if the details answer may replace the list's own
// entry.
bool present(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return false;
    case Json::value_t::boolean: return v.get<bool>();
    case Json::value_t::number_integer: return v.get<int64_t>() != 0;
    case Json::value_t::number_unsigned: return v.get<uint64_t>() != 0;
    case Json::value_t::number_float: return v.get<double>() != 0.0;
    case Json::value_t::string: return !v.get_ref<const std::string&>().empty();
    default: return !v.empty();
  }
}

// Limits what an address can add to a file name: one to eight letters or digits. "part" is refused
// in either case because fetch appends ".part" to mark a download that is not yet in its final
// place.
bool safe_extension(std::string_view ext) {
  if (ext.empty() || ext.size() > 8) return false;
  for (char c : ext)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  std::string l = strings::ascii_lower(ext);
  return l != "json" && l != "part";
}

// The path of an address, without its scheme, authority, query and fragment.
std::string_view path_of(std::string_view address) {
  auto scheme = address.find("://");
  std::string_view rest = scheme == std::string_view::npos ? address : address.substr(scheme + 3);
  auto slash = rest.find('/');
  if (slash == std::string_view::npos) return {};
  rest = rest.substr(slash);
  auto end = rest.find_first_of("?#");
  return rest.substr(0, end);
}

}  // namespace

PocketApi::PocketApi(std::string key, std::string base, std::string ca_file)
    : sleep([](std::chrono::duration<double> d) { std::this_thread::sleep_for(d); }),
      key_(std::move(key)),
      base_(std::move(base)),
      ca_file_(std::move(ca_file)) {}

// Loops until an answer settles the call: a success is parsed, a 429 is waited out while retries
// remain, and every other status becomes an error at once.
Result<Json> PocketApi::get(std::string_view path, const QueryPairs& query) {
  // The key goes into a header line: a control character would end it.
  for (unsigned char c : key_)
    if (c < 0x20 || c == 0x7f) return Error("the Pocket API key holds a control character (a line break?)");
  std::string url = base_ + std::string(path);
  for (size_t i = 0; i < query.size(); ++i) {
    url += i == 0 ? '?' : '&';
    url += http::percent_encode(query[i].first) + "=" + http::percent_encode(query[i].second);
  }
  for (int retries = 0;; ++retries) {
    http::Request req;
    req.url = url;
    req.headers = {{"Authorization", "Bearer " + key_}, {"Accept", "application/json"}};
    req.timeout = request_limit;
    req.ca_file = ca_file_;
    // Declared inside the loop so that a retry starts with an empty body.
    std::string body;
    bool too_large = false;
    http::BodySink sink;
    sink.chunk = [&](const http::Head& head, std::string_view piece) {
      if (head.status < 200 || head.status > 299) return true;  // only a success's body is kept
      // Tested before the append, so the body held in memory stays within the limit; exactly
      // 10485760 bytes still pass.
      if (body.size() + piece.size() > MAX_ANSWER) {
        too_large = true;
        return false;
      }
      body.append(piece);
      return true;
    };
    auto head = http::fetch(req, sink);
    // Comes before the test of head, so that a transfer stopped by the sink is reported as too
    // large and not as a failed connection.
    if (too_large) return Error("the answer is larger than 10 MiB");
    if (!head) return Error::msg("Could not reach Pocket: {:#}.", head.error());
    long status = head->status;
    if (status >= 200 && status <= 299) {
      auto value = json::parse(body);
      if (!value) return std::move(value.error()).context("error decoding response body");
      return std::move(*value);
    }
    if (status == 429 && retries < MAX_RETRIES) {
      int n = retries + 1;
      // Without a usable retry-after the waits are 2, 4, 8 and 16 seconds. A value of "0" retries
      // without sleeping, and after the fourth retry a 429 falls through to the general status
      // error.
      double wait = retry_after(head->header("retry-after")).value_or(std::ldexp(1.0, n));
      if (wait > 0) sleep(std::chrono::duration<double>(wait));
      continue;
    }
    if (status == 401 || status == 403) return Error("Pocket refused the API key: make a new one in Pocket.");
    return Error::msg("Pocket answered {} {}.", status, http::reason_phrase(status));
  }
}

// Streams the body to disk instead of holding it in memory. The request sets no Authorization
// header, unlike get, so the API key is not sent to the host the link names. There is no retry
// here.
Result<fs::path> PocketApi::fetch(const std::string& address, const fs::path& destination) {
  http::Request req;
  req.url = address;
  req.timeout = download_limit;
  req.ca_file = ca_file_;
  files::Fd fd;
  fs::path part, final_path;
  std::string write_error;
  // Creates the file on first need, because its extension depends on the answer's address and
  // content type, which are known only once the head has arrived. Later calls find fd open and
  // return at once.
  auto open_part = [&](const http::Head& head) -> bool {
    if (fd) return true;
    std::string ext = audio_extension(head.url, head.header("content-type"));
    final_path = destination;
    final_path += ext;
    part = final_path;
    part += ".part";
    Result<files::Fd> made = files::create_new(part);
    if (!made) {
      write_error = made.error().cause();
      return false;
    }
    fd = std::move(*made);
    return true;
  };
  http::BodySink sink;
  sink.chunk = [&](const http::Head& head, std::string_view piece) {
    if (head.status >= 400) return true;  // reported below, nothing is written
    if (!open_part(head)) return false;
    if (Result<> written = files::write_all(fd.get(), piece); !written) {
      write_error = written.error().message();
      return false;
    }
    return true;
  };
  sink.done = [&](const http::Head& head) -> Result<> {
    if (head.status >= 400) return {};
    // A success with an empty body never reaches the chunk handler, so the file is created here
    // and the returned path still has its ".part" file.
    if (!open_part(head)) return Error(write_error);
    return {};
  };
  auto head = http::fetch(req, sink);
  // Closed before any result is examined, since close can report a write error that earlier writes
  // did not show.
  int closed = fd.close();
  // A local write failure also stops the transfer, so it is reported ahead of what fetch says
  // about the stop.
  if (!write_error.empty()) return Error(write_error);
  if (!head) return std::move(head.error());
  if (head->status >= 400)
    return Error::msg("the download answered {} {}", head->status, http::reason_phrase(head->status));
  if (closed != 0) return files::os_error(errno);
  return final_path;
}

// The address wins over the content type: "/a/talk.MP3" gives ".MP3", case kept. Without a usable
// ending there, "audio/MPEG; x=1" gives ".mp3", and anything unknown gives ".audio".
std::string audio_extension(std::string_view final_address, const std::optional<std::string>& content_type) {
  std::string_view path = path_of(final_address);
  std::string_view segment = path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
  auto dot = segment.rfind('.');
  // A dot at the start of the segment names a hidden file, not an extension.
  if (dot != std::string_view::npos && dot != 0) {
    std::string_view ext = segment.substr(dot + 1);
    if (safe_extension(ext)) return "." + std::string(ext);
  }
  if (content_type) {
    std::string_view v(*content_type);
    for (char c : v)
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) return ".audio";
    std::string type = strings::ascii_lower(strings::trim_unicode(v.substr(0, v.find(';'))));
    if (type == "audio/mpeg") return ".mp3";
    if (type == "audio/mp4") return ".m4a";
    if (type == "audio/ogg") return ".ogg";
    if (type == "audio/wav" || type == "audio/x-wav") return ".wav";
  }
  return ".audio";
}

std::optional<std::string> audio_link(const Json& answer) {
  const Json* v = &answer;
  if (const Json* data = json::member(answer, "data")) v = data;
  if (v->is_string()) return v->get<std::string>();
  if (v->is_object())
    for (const auto& [k, value] : v->items())
      if (value.is_string() && value.get_ref<const std::string&>().starts_with("https://"))
        return value.get<std::string>();
  return std::nullopt;
}

Result<std::string> pocket_key(const KeyLookup& keychain) {
  // A variable that is not valid UTF-8 counts as unset. Its value is not trimmed, so a trailing
  // line break is kept and get then refuses the key.
  if (const char* env = std::getenv("KAVRO_POCKET_KEY"); env && *env && unicode::valid_utf8(env)) return std::string(env);
  if (keychain) {
    auto found = keychain();
    // An unreachable store is treated like a missing item: both end in the how-to message.
    if (found && *found) return std::string(strings::trim_unicode(lossy(**found)));
  }
  return Error(
      "No Pocket API key. Make one in Pocket (Settings \xE2\x80\xBA Developer \xE2\x80\xBA API Keys), then either\n"
      "  secret-tool store --label='kavro Pocket API key' service kavro-pocket account pocket\n"
      "or set KAVRO_POCKET_KEY.");
}

Result<Imported> pocket(const fs::path& library, Pocket& api, bool dry_run) {
  fs::path folder = library / "imports" / "pocket";
  Imported result;
  for (long page = 1;; ++page) {
    Json answer = TRY(api.get("/public/recordings", {{"page", std::to_string(page)}, {"limit", "100"}}));
    const Json* data = json::member(answer, "data");
    if (data && data->is_array()) {
      for (const Json& element : *data) {
        const Json* id_v = json::member(element, "id");
        std::string title;
        if (const Json* t = json::member(element, "title"); t && t->is_string()) title = t->get<std::string>();
        std::string id = id_v && id_v->is_string() ? id_v->get<std::string>() : std::string();
        // The name used in report lines: the title, else the id, else a fixed phrase.
        std::string shown = !title.empty() ? title : !id.empty() ? id : std::string("a Pocket recording");
        auto leave_out = [&](const std::string& why) {
          result.report.push_back(fmt::format("{}: not imported ({})", shown, why));
        };
        if (!id_v || !id_v->is_string()) {
          leave_out("a Pocket recording without an id");
          continue;
        }
        // Must precede stem, because the id becomes part of a file name.
        if (auto why = unsafe_id(id)) {
          leave_out(*why);
          continue;
        }
        std::optional<std::string> date;
        const Json* recording_at = json::member(element, "recording_at");
        const Json* created_at = json::member(element, "created_at");
        // An empty or non-string recording_at falls back to created_at.
        if (recording_at && recording_at->is_string() && !recording_at->get_ref<const std::string&>().empty())
          date = recording_at->get<std::string>();
        else if (created_at && created_at->is_string())
          date = created_at->get<std::string>();
        if (!date) {
          leave_out("a Pocket recording without a date");
          continue;
        }
        std::string with_offsets = *date;
        // Rewrites "2024-05-01T10:00:00Z" as "2024-05-01T10:00:00+00:00" before parsing. The loop
        // ends because the replacement holds no "Z"; the error below still quotes the date as
        // received.
        for (size_t at; (at = with_offsets.find('Z')) != std::string::npos;) with_offsets.replace(at, 1, "+00:00");
        auto start = read_rfc3339(with_offsets);
        if (!start) {
          leave_out(fmt::format("{:#}", std::move(start.error()).context("Pocket's date {}", *date)));
          continue;
        }
        std::string s = stem(*start, id);
        // Skipped without a report line, and ahead of the dry run, so that a dry run lists only
        // new recordings.
        if (imported(folder, s)) continue;
        if (dry_run) {
          result.report.push_back(fmt::format("would import {} ({})", shown, local(*start)));
          continue;
        }
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec) return Error(ec.message());

        std::string segment = "/public/recordings/" + http::percent_encode(id);
        // The lambda gives TRY its own place to return to: a failed request or download ends this
        // recording only, before anything is enqueued, and the loop goes on.
        auto saved = [&]() -> Result<std::pair<fs::path, Json>> {
          Json details = TRY(api.get(segment, {}));
          // Asked for right before the download because the link is requested with a limited life.
          Json link = TRY(api.get(segment + "/audio-url", {{"expires_in", "3600"}}));
          auto address = audio_link(link);
          if (!address) return Error("no audio link in Pocket's answer");
          Json description = element;
          // The details replace the list's entry only when they hold something, so an empty "data"
          // does not lose the description.
          if (const Json* d = json::member(details, "data"); d && present(*d)) description = *d;
          fs::path file = TRY(api.fetch(*address, folder / s));
          return std::pair{file, description};
        }();
        if (!saved) {
          result.report.push_back(fmt::format("{}: no audio ({}), next time", shown, saved.error().message()));
          continue;
        }
        json::ObjectBuilder side;
        side.put("service", "pocket");
        // A description that is not an object adds no keys, leaving only the service.
        if (saved->second.is_object())
          for (const auto& [k, v] : saved->second.items()) side.put(k, v);
        Json sidecar = side.take();
        std::optional<double> length;
        // Stays unset when the list gives no number, so an unknown length is not passed on as
        // zero.
        if (const Json* d = json::member(element, "duration"); d && d->is_number()) length = d->get<double>();
        std::string rid = TRY(enqueue(library, "pocket", saved->first, *start, length, title, sidecar));
        result.report.push_back(fmt::format("imported {} as {}", shown, rid));
        result.imported.push_back(std::move(rid));
      }
    }
    const Json* pagination = json::member(answer, "pagination");
    const Json* more = pagination ? json::member(*pagination, "has_more") : nullptr;
    // Only a boolean true asks for another page; a missing or differently typed has_more ends the
    // loop.
    if (!more || !more->is_boolean() || !more->get<bool>()) break;
  }
  return result;
}

}  // namespace importers
