#include "app/model/key_test.h"

#include <chrono>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/core/https_stub.h"
#include "tests/support/hostile_inputs.h"

namespace key_test {
void PrintTo(const KeyTest& t, std::ostream* os) { *os << "{" << int(t.state) << ", \"" << t.text << "\"}"; }
}  // namespace key_test

using key_test::KeyTest;
using State = key_test::KeyTest::State;

namespace {

key_test::Api at(const HttpsStub& stub) {
  key_test::Api api;
  api.base = stub.base();
  api.ca_file = stub.ca_file();
  return api;
}

}  // namespace

// What each answer says about the key, over a real HTTPS exchange.
TEST(KeyTest, EachAnswerGivesItsLine) {
  const std::string html = "<html><body>Internal Server Error</body></html>";
  struct Case {
    Json answer;
    KeyTest want;
  };
  const Case cases[] = {
      {{{"status", 200}, {"body", "not even JSON"}}, {State::Works, ""}},
      {{{"status", 401}, {"body", {{"error", {{"message", "invalid x-api-key"}}}}}},
       {State::Failed, "This key was refused."}},
      {{{"status", 500}, {"body", {{"type", "error"}, {"error", {{"type", "api_error"}, {"message", "Overloaded <b>now</b>"}}}}}},
       {State::Failed, "Overloaded <b>now</b>"}},
      {{{"status", 500}, {"body", html}}, {State::Failed, "The test failed (HTTP 500)."}},
      {{{"status", 403}, {"body", {{"error", {{"message", 7}}}}}}, {State::Failed, "The test failed (HTTP 403)."}},
      // A redirect is an answer: the key never travels on.
      {{{"status", 307}, {"headers", {{"Location", "{other}/v1/messages"}}}}, {State::Failed, "The test failed (HTTP 307)."}},
      // A body past the limit still answers with its status.
      {{{"endless", true}}, {State::Works, ""}},
  };
  for (const auto& c : cases) {
    HttpsStub stub(Json{{"/v1/messages", {c.answer}}});
    EXPECT_EQ(key_test::ask(at(stub), "sk-test"), c.want) << c.answer.dump();
    EXPECT_EQ(stub.requests().size(), 1u) << c.answer.dump();
  }
}

// An answer of 10 MiB is read for its message; one byte more counts as
// empty, and only its status answers.
TEST(KeyTest, AnAnswerOfTheBoundIsReadOneByteMoreIsNot) {
  const std::string members = R"("error":{"message":"Overloaded"})";
  HttpsStub stub(Json{{"/v1/messages", {{{"status", 500}, {"body", hostile::json_of_size(members, key_test::kMaxBody)}},
                                        {{"status", 500}, {"body", hostile::json_of_size(members, key_test::kMaxBody + 1)}}}}});
  EXPECT_EQ(key_test::ask(at(stub), "sk-test"), (KeyTest{State::Failed, "Overloaded"}));
  EXPECT_EQ(key_test::ask(at(stub), "sk-test"), (KeyTest{State::Failed, "The test failed (HTTP 500)."}));
  EXPECT_EQ(key_test::kMaxBody, 10u * 1024 * 1024);
}

// One POST of the exact body, its three headers in order, the key only in
// its header.
TEST(KeyTest, SendsOnePostOfTheFixedBody) {
  ASSERT_EQ(key_test::kBody.size(), 87u);
  HttpsStub stub(Json{{"/v1/messages", {{{"status", 200}}}}});
  key_test::ask(at(stub), "sk-ant-123");
  auto requests = stub.requests();
  ASSERT_EQ(requests.size(), 1u);
  const Json& r = requests[0];
  EXPECT_EQ(r["method"], "POST");
  EXPECT_EQ(r["path"], "/v1/messages");
  EXPECT_EQ(r["body"], std::string(key_test::kBody));
  std::vector<std::pair<std::string, std::string>> ours;
  for (const auto& [name, value] : r["headers"].items()) {
    std::string lower = name;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (lower == "x-api-key" || lower == "anthropic-version" || lower == "content-type")
      ours.emplace_back(lower, value.get<std::string>());
  }
  EXPECT_THAT(ours, testing::ElementsAre(testing::Pair("x-api-key", "sk-ant-123"),
                                         testing::Pair("anthropic-version", "2023-06-01"),
                                         testing::Pair("content-type", "application/json")));
}

// No answer in time, or no server: a failure with the client's text.
TEST(KeyTest, NoAnswerIsAFailureWithTheClientsText) {
  HttpsStub stub(Json{{"/v1/messages", {{{"status", 200}, {"chunks", {{3, "late"}}}}}}});
  key_test::Api api = at(stub);
  api.timeout = std::chrono::milliseconds(500);
  auto start = std::chrono::steady_clock::now();
  KeyTest t = key_test::ask(api, "sk");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  EXPECT_EQ(t.state, State::Failed);
  EXPECT_FALSE(t.text.empty());
  EXPECT_EQ(t.text.find("sk"), std::string::npos) << t.text;

  api.base = "http://127.0.0.1:9";
  t = key_test::ask(api, "sk");
  EXPECT_EQ(t.state, State::Failed);
  EXPECT_THAT(t.text, testing::HasSubstr("HTTPS"));
}

TEST(KeyTest, TheLineOfEachState) {
  EXPECT_EQ(key_test::line({State::Testing, ""}), "Testing…");
  EXPECT_EQ(key_test::line({State::Works, ""}), "The key works.");
  EXPECT_EQ(key_test::line({State::Failed, "This key was refused."}), "This key was refused.");
}
