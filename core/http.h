// HTTPS requests over libcurl: certificate checks always on, HTTPS only,
// also across redirects, which are followed here one hop at a time so that
// credentials never travel to another origin. A POST is never redirected:
// its redirect status is the answer.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"

namespace http {

struct Header {
  std::string name;  // lower-cased in answers
  std::string value;
};

struct Request {
  std::string url;
  // Sent with every hop; Authorization and Cookie only while the hops stay
  // on the first address's scheme, host and port.
  std::vector<Header> headers;
  // The whole exchange, every redirect and the body included; none for a
  // transfer of any length (the stall limit still holds).
  std::optional<std::chrono::milliseconds> timeout{std::chrono::seconds(60)};
  // Making the connection, per hop.
  std::chrono::milliseconds connect_timeout{std::chrono::seconds(30)};
  // The longest wait for the next byte.
  std::chrono::seconds stall_timeout{60};
  // The largest piece handed to a sink at once; 0 for the client's own.
  long read_size = 0;
  int max_redirects = 10;
  // A CA bundle to trust instead of the system's (tests use their own).
  std::string ca_file;
  // Sent as a POST's body when set; a GET when none.
  std::optional<std::string> body;
};

struct Head {
  long status = 0;
  std::string url;  // the final address, after redirects
  std::vector<Header> headers;
  // The first header of that name (case-insensitive).
  std::optional<std::string> header(std::string_view name) const;
};

// Takes one header line of an answer, as the client hands it over (line
// break included): a status line starts the headers afresh, a line with a
// colon adds a header, anything else is ignored.
void header_line(Head& head, std::string_view line);

struct Response : Head {
  std::string body;
};

// Receives the final answer's body in pieces (never a redirect's); false
// stops the transfer, which then fails with `abort_reason`.
struct BodySink {
  std::function<bool(const Head& head, std::string_view chunk)> chunk;
  // Called once after the body ended (also for an empty body).
  std::function<Result<>(const Head& head)> done;
  std::string abort_reason = "the transfer was stopped";
};

// One GET, following redirects (or one POST, see Request.body). Every status is handed back; only transport
// failures (and the sink's refusals) are errors.
Result<Head> fetch(const Request& request, BodySink& sink);

// A GET whose body is kept in memory, at most `max_body` bytes.
Result<Response> get(const Request& request, std::size_t max_body);

// The request sent as a POST of `body`, the answer's body kept as get's.
Result<Response> post(Request request, std::string body, std::size_t max_body);

// "Not Found" for 404; "" for a code without a canonical phrase.
std::string_view reason_phrase(long status);

// Every byte outside A-Z a-z 0-9 - . _ ~ as %XX: fit for a query value or
// one path segment.
std::string percent_encode(std::string_view text);

}  // namespace http
