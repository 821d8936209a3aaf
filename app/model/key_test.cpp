/*
 * Tries an API key with one small request and turns the outcome into a verdict. ask sends it and
 * gathers the body up to a limit, answer judges status and body, and line words the verdict for
 * the screen.
 */
#include "app/model/key_test.h"

#include <optional>

#include <fmt/format.h>

#include "core/http.h"
#include "core/json.h"

namespace key_test {

KeyTest answer(long status, std::string_view body) {
  if (status == 401) return {KeyTest::State::Failed, "This key was refused."};
  if (status == 200) return {KeyTest::State::Works, {}};
  // A body that does not parse, or has no string under error.message, falls through to the status
  // text: a 500 with an HTML page gives "The test failed (HTTP 500)."
  if (auto parsed = json::parse(body)) {
    const Json* error = json::member(*parsed, "error");
    const Json* message = error ? json::member(*error, "message") : nullptr;
    if (message && message->is_string()) return {KeyTest::State::Failed, message->get<std::string>()};
  }
  return {KeyTest::State::Failed, fmt::format("The test failed (HTTP {}).", status)};
}

KeyTest ask(const Api& api, const std::string& key) {
  http::Request r;
  r.url = api.base + "/v1/messages";
  r.headers = {{"x-api-key", key}, {"anthropic-version", "2023-06-01"}, {"content-type", "application/json"}};
  r.timeout = api.timeout;
  r.ca_file = api.ca_file;
  r.body = std::string(kBody);
  // A body past the limit counts as empty; the status still answers.
  std::string body;
  std::optional<long> status;
  bool too_long = false;
  http::BodySink sink;
  sink.chunk = [&](const http::Head& head, std::string_view piece) {
    status = head.status;
    if (body.size() + piece.size() > kMaxBody) {
      too_long = true;
      return false;
    }
    body.append(piece);
    return true;
  };
  auto head = http::fetch(r, sink);
  if (head) return answer(head->status, body);
  // The sink's refusal can make fetch fail although a status came, so that status decides: an
  // overlong 200 still means Works.
  if (too_long && status) return answer(*status, {});
  return {KeyTest::State::Failed, head.error().message()};
}

std::string line(const KeyTest& test) {
  switch (test.state) {
    case KeyTest::State::Testing: return "Testing…";
    case KeyTest::State::Works: return "The key works.";
    case KeyTest::State::Failed: return test.text;
  }
  return {};
}

}  // namespace key_test
