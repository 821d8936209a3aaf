/*
 * Runs HTTPS transfers through a libcurl whose functions are looked up at run time. fetch makes
 * sure the table behind `api` is set, then loops with one perform per hop, giving curl the address
 * of a fresh Hop for both callbacks. Header lines gather in that Hop's Head, the first body byte
 * settles whether the hop is a redirect, and body bytes reach the sink only when it is not. get is
 * fetch with a size-capped sink, and post is get with a body. Code that calls through `api`,
 * origin_of included, must run after load() has succeeded.
 */
#include "core/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>

#include "core/shared_library.h"
#include "core/strings.h"

namespace http {
namespace {

// libcurl is loaded on the first request, not with the program: it and its
// TLS, directory and sign-on libraries would cost every start of programs
// that seldom make one.
struct Curl {
  // decltype does not evaluate its operand, so these lines take the exact signatures from curl's
  // header without linking to the functions. A new function needs a member here and a matching
  // look() line in load().
  decltype(&curl_global_init) global_init;
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_reset) easy_reset;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_perform) easy_perform;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_slist_free_all) slist_free_all;
  decltype(&curl_url) url;
  decltype(&curl_url_cleanup) url_cleanup;
  decltype(&curl_url_set) url_set;
  decltype(&curl_url_get) url_get;
  decltype(&curl_free) free;
};

// Set once by load() and never changed: what runs after load() reads it.
const Curl* api = nullptr;

// Gives the ready table or an error. The setup attempt is made once per process: when it fails,
// `api` stays null and each later call gives the same error, because the flag is already spent.
Result<const Curl*> load() {
  // The members keep short names: curl's headers make macros of some full ones.
  const Curl* loaded = nullptr;
  const Curl* c = TRY(shared_library::functions(KAVRO_CURL_LIBRARY, "HTTP client library", loaded,
                                                [](Curl& c, auto& look) {
                                                  look("curl_global_init", c.global_init);
                                                  look("curl_easy_init", c.easy_init);
                                                  look("curl_easy_cleanup", c.easy_cleanup);
                                                  look("curl_easy_reset", c.easy_reset);
                                                  look("curl_easy_setopt", c.easy_setopt);
                                                  look("curl_easy_perform", c.easy_perform);
                                                  look("curl_easy_getinfo", c.easy_getinfo);
                                                  look("curl_easy_strerror", c.easy_strerror);
                                                  look("curl_slist_append", c.slist_append);
                                                  look("curl_slist_free_all", c.slist_free_all);
                                                  look("curl_url", c.url);
                                                  look("curl_url_cleanup", c.url_cleanup);
                                                  look("curl_url_set", c.url_set);
                                                  look("curl_url_get", c.url_get);
                                                  look("curl_free", c.free);
                                                }));
  static std::once_flag once;
  // The pointer is published only after global_init succeeded, so a non-null `api` also means an
  // initialised library. call_once makes concurrent first requests wait for that and then see the
  // result.
  std::call_once(once, [c] {
    if (c->global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) api = c;
  });
  if (!api) return Error("the HTTP client library " KAVRO_CURL_LIBRARY " could not be set up");
  return api;
}

// Compared member by member as plain text, so the parts must already be in one form; origin_of
// lower-cases them and fills in the port.
struct Origin {
  std::string scheme, host, port;
  bool operator==(const Origin&) const = default;
};

std::optional<Origin> origin_of(const std::string& url) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(api->url(), api->url_cleanup);
  if (!u || api->url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return std::nullopt;
  Origin o;
  auto part = [&](CURLUPart p, std::string& out, unsigned flags) {
    char* v = nullptr;
    if (api->url_get(u.get(), p, &v, flags) == CURLUE_OK && v) {
      // The string curl hands out belongs to the caller: it is copied first, then given back
      // through curl's own free, which need not be the program's allocator.
      out = strings::ascii_lower(v);
      api->free(v);
      return true;
    }
    return false;
  };
  if (!part(CURLUPART_SCHEME, o.scheme, 0) || !part(CURLUPART_HOST, o.host, 0)) return std::nullopt;
  // CURLU_DEFAULT_PORT supplies the scheme's usual port when the address names none. The result is
  // ignored, so a scheme without a known port just leaves the field empty.
  part(CURLUPART_PORT, o.port, CURLU_DEFAULT_PORT);
  return o;
}

// Header names are case-insensitive, so the name is lowered before the comparison. A header
// matched here is left out on hops away from the first origin.
bool sensitive(std::string_view name) {
  std::string n = strings::ascii_lower(name);
  return n == "authorization" || n == "cookie" || n == "proxy-authorization";
}

// What one hop collects while curl runs.
struct Hop {
  CURL* curl = nullptr;
  Head head;
  BodySink* sink = nullptr;
  bool redirect = false;     // decided at the first body byte
  bool decided = false;
  bool follow = true;        // a redirect is followed (not for a POST)
  bool aborted = false;
};

// curl passes a length and no terminating NUL. Returning any other count than the one received
// would make it fail the transfer.
size_t on_header(char* data, size_t size, size_t n, void* user) {
  header_line(static_cast<Hop*>(user)->head, std::string_view(data, size * n));
  return size * n;
}

// Runs at most once per hop in effect: on_body calls it at the first byte, when the headers are
// complete, and fetch calls it again after the transfer for answers without a body. A 302 with a
// Location is a redirect; a 304 without one is a final answer, and so is a 302 to a POST.
void decide(Hop* hop) {
  if (hop->decided) return;
  hop->decided = true;
  // CURLINFO_RESPONSE_CODE writes through a pointer to long, so the variable must have exactly
  // that type.
  long status = 0;
  api->easy_getinfo(hop->curl, CURLINFO_RESPONSE_CODE, &status);
  hop->head.status = status;
  auto location = hop->head.header("location");
  hop->redirect = hop->follow && status >= 300 && status < 400 && location && !location->empty();
}

size_t on_body(char* data, size_t size, size_t n, void* user) {
  auto* hop = static_cast<Hop*>(user);
  decide(hop);
  if (hop->redirect) return size * n;  // a redirect's body is dropped
  // Returning 0 for a non-empty piece makes curl end the transfer with a write error. `aborted`
  // lets fetch tell this refusal from a real transport failure.
  if (!hop->sink->chunk(hop->head, std::string_view(data, size * n))) {
    hop->aborted = true;
    return 0;
  }
  return size * n;
}

}  // namespace

void header_line(Head& head, std::string_view line) {
  if (line.starts_with("HTTP/")) {
    head.headers.clear();  // a new status line: an interim answer ended
  } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
    head.headers.push_back({strings::ascii_lower(strings::trim(line.substr(0, colon))), std::string(strings::trim(line.substr(colon + 1)))});
  }
}

// Expects stored names in lower case, as header_line leaves them. It returns a copy, which stays
// valid when the headers change.
std::optional<std::string> Head::header(std::string_view name) const {
  std::string n = strings::ascii_lower(name);
  for (const auto& h : headers)
    if (h.name == n) return h.value;
  return std::nullopt;
}

Result<Head> fetch(const Request& request, BodySink& sink) {
  TRY(load());
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(api->easy_init(), api->easy_cleanup);
  if (!curl) return Error("the HTTP client could not be set up");
  auto first = origin_of(request.url);
  std::optional<std::chrono::steady_clock::time_point> deadline;
  // One fixed end for the whole exchange, not a span per hop: with 60 seconds allowed and 45 spent
  // on the first hop, the second gets 15.
  if (request.timeout) deadline = std::chrono::steady_clock::now() + *request.timeout;
  std::string url = request.url;

  for (int hops = 0;; ++hops) {
    auto here = origin_of(url);
    if (!here) return Error::msg("{} is not a valid address", url);
    if (here->scheme != "https") return Error::msg("{} is not an HTTPS address", url);
    std::chrono::milliseconds left{0};
    if (deadline) {
      left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
      // The cast drops fractions of a millisecond, and a remainder of 0 must end here: curl reads
      // a timeout of 0 as no limit at all.
      if (left.count() <= 0) return Error("the time limit passed");
    }

    CURL* c = curl.get();
    // Clears the options of the hop before, but keeps the handle's open connections, so a redirect
    // within one host can reuse its connection.
    api->easy_reset(c);
    char errbuf[CURL_ERROR_SIZE] = {0};
    Hop hop;
    hop.curl = c;
    hop.sink = &sink;
    hop.head.url = url;
    hop.follow = !request.body;
    api->easy_setopt(c, CURLOPT_URL, url.c_str());
    if (request.body) {
      // easy_setopt is variadic and converts nothing: numeric options must be passed as long,
      // hence the L suffixes and casts below.
      api->easy_setopt(c, CURLOPT_POST, 1L);
      // curl keeps this pointer and does not copy the bytes, so the request must stay unchanged
      // until perform returns. The explicit size lets the body hold NUL bytes.
      api->easy_setopt(c, CURLOPT_POSTFIELDS, request.body->data());
      api->easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
    }
    api->easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    api->easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    // curl must not follow redirects by itself: the loop has to check each target and choose the
    // headers for each hop.
    api->easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    api->easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 demands that the certificate matches the host name, on top of the chain check above.
    api->easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request.ca_file.empty()) api->easy_setopt(c, CURLOPT_CAINFO, request.ca_file.c_str());
    // Keeps curl from using signals for its timeouts, which is needed when requests run on several
    // threads.
    api->easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    if (deadline) api->easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
    api->easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connect_timeout.count()));
    // Together with the next option: a transfer slower than one byte per second for stall_timeout
    // seconds fails, even when no deadline is set.
    api->easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    api->easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.stall_timeout.count()));
    if (request.read_size > 0) api->easy_setopt(c, CURLOPT_BUFFERSIZE, request.read_size);
    api->easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    api->easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
    api->easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
    api->easy_setopt(c, CURLOPT_HEADERDATA, &hop);
    api->easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
    api->easy_setopt(c, CURLOPT_WRITEDATA, &hop);
    curl_slist* list = nullptr;
    // The comparison is with the first address, not the previous hop. In a chain from A to B and
    // back to A, the credentials are left out for B and sent again to A.
    bool same_origin = first && *here == *first;
    for (const auto& h : request.headers) {
      if (sensitive(h.name) && !same_origin) continue;
      list = api->slist_append(list, (h.name + ": " + h.value).c_str());
    }
    // The body goes at once, without waiting for a 100 Continue.
    if (request.body) list = api->slist_append(list, "Expect:");
    api->easy_setopt(c, CURLOPT_HTTPHEADER, list);
    CURLcode rc = api->easy_perform(c);
    // curl does not copy the list, so it may be freed only after perform. The option is then
    // cleared so that the handle keeps no pointer to freed memory.
    api->slist_free_all(list);
    api->easy_setopt(c, CURLOPT_HTTPHEADER, nullptr);

    // Checked before `rc`, since a refusal by the sink also shows up there as a write error and
    // would hide the sink's own reason.
    if (hop.aborted) return Error(sink.abort_reason);
    if (rc != CURLE_OK) return Error(errbuf[0] ? std::string(errbuf) : std::string(api->easy_strerror(rc)));
    decide(&hop);
    if (hop.redirect) {
      // With following turned off, curl reports here the absolute address it built from Location,
      // relative ones included. The handle owns the string, so it is copied before the next reset.
      char* location = nullptr;
      api->easy_getinfo(c, CURLINFO_REDIRECT_URL, &location);
      if (!location) return Error::msg("the redirect from {} leads to no valid address", url);
      // With a limit of 10, hops 0 to 9 may redirect and the redirect on hop 10 fails; a limit of
      // 0 refuses the first one.
      if (hops >= request.max_redirects)
        return Error::msg("more than {} redirects", request.max_redirects);
      std::string next = location;
      auto to = origin_of(next);
      if (!to || to->scheme != "https")
        return Error::msg("refusing to follow a redirect to {}: not an HTTPS address", next);
      url = std::move(next);
      continue;
    }
    // `done` may be left unset. An error it returns becomes the result of fetch, although the
    // transfer itself succeeded.
    if (sink.done) TRY(sink.done(hop.head));
    return hop.head;
  }
}

Result<Response> get(const Request& request, std::size_t max_body) {
  std::string body;
  BodySink sink;
  sink.abort_reason = fmt::format("the answer is larger than {} bytes", max_body);
  sink.chunk = [&](const Head&, std::string_view piece) {
    // A piece is taken whole or refused, so the body never exceeds the limit: with a limit of 5,
    // pieces of 3 and 2 bytes fit, while 3 and 3 fail on the second.
    if (body.size() + piece.size() > max_body) return false;
    body.append(piece);
    return true;
  };
  Head head = TRY(fetch(request, sink));
  Response r;
  static_cast<Head&>(r) = std::move(head);
  r.body = std::move(body);
  return r;
}

// The request is taken by value, so the caller's copy gets no body. An empty body still makes a
// POST, because fetch asks whether it is set, not how long it is.
Result<Response> post(Request request, std::string body, std::size_t max_body) {
  request.body = std::move(body);
  return get(request, max_body);
}

std::string percent_encode(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Unsigned bytes keep values from 0x80 up from becoming negative, which isalnum and the table
  // index could not take. "é" in UTF-8 is C3 A9 and gives "%C3%A9".
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// The views point at string literals, so they outlive the call.
std::string_view reason_phrase(long status) {
  switch (status) {
    case 100: return "Continue";
    case 101: return "Switching Protocols";
    case 102: return "Processing";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 203: return "Non Authoritative Information";
    case 204: return "No Content";
    case 205: return "Reset Content";
    case 206: return "Partial Content";
    case 207: return "Multi-Status";
    case 208: return "Already Reported";
    case 226: return "IM Used";
    case 300: return "Multiple Choices";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 305: return "Use Proxy";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 407: return "Proxy Authentication Required";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "Length Required";
    case 412: return "Precondition Failed";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 416: return "Range Not Satisfiable";
    case 417: return "Expectation Failed";
    case 418: return "I'm a teapot";
    case 421: return "Misdirected Request";
    case 422: return "Unprocessable Entity";
    case 423: return "Locked";
    case 424: return "Failed Dependency";
    case 426: return "Upgrade Required";
    case 428: return "Precondition Required";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 451: return "Unavailable For Legal Reasons";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    case 505: return "HTTP Version Not Supported";
    case 506: return "Variant Also Negotiates";
    case 507: return "Insufficient Storage";
    case 508: return "Loop Detected";
    case 510: return "Not Extended";
    case 511: return "Network Authentication Required";
    default: return "";
  }
}

}  // namespace http
