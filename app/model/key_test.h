// The API key test: one tiny request to the Anthropic Messages API with the
// key, and what its answer says about the key.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace key_test {

struct KeyTest {
  enum class State { Testing, Works, Failed };
  State state = State::Testing;
  std::string text;  // why it failed

  bool operator==(const KeyTest&) const = default;
};

// The API's base address, without a trailing slash.
inline constexpr std::string_view kApiBase = "https://api.anthropic.com";
// The request's body, exactly.
inline constexpr std::string_view kBody =
    R"({"model":"claude-haiku-5-5","max_tokens":8,"messages":[{"role":"user","content":"Hi"}]})";
// The most of an answer's body read.
inline constexpr std::size_t kMaxBody = 10 * 1024 * 1024;

// Where the test goes: the base address, and a CA bundle to trust in place
// of the system's (tests).
struct Api {
  std::string base{kApiBase};
  std::string ca_file;
  std::chrono::milliseconds timeout{std::chrono::seconds(30)};
};

// What an answer means: 401 refused, 200 works, otherwise the error
// message of a JSON body, else the status.
KeyTest answer(long status, std::string_view body);

// Sends the test with the key (already trimmed); blocks until it answers or
// fails. Never Testing.
KeyTest ask(const Api& api, const std::string& key);

// The line under the key field.
std::string line(const KeyTest& test);

}  // namespace key_test
