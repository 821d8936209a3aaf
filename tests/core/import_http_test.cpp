#include "core/http.h"

#include <gtest/gtest.h>

#include "tests/core/https_stub.h"

using namespace std::chrono_literals;

namespace {

http::Request request(const HttpsStub& stub, const std::string& path) {
  http::Request r;
  r.url = stub.base() + path;
  r.ca_file = stub.ca_file();
  r.timeout = 10s;
  r.headers = {{"Authorization", "Bearer secret"}, {"Accept", "application/json"}};
  return r;
}

}  // namespace

TEST(ImportHttp, GetsWithHeadersAndHandsBackEveryStatus) {
  HttpsStub stub(*json::parse(R"({
    "/ok": [{"status": 200, "headers": {"X-Thing": "v"}, "body": {"a": 1}}],
    "/gone": [{"status": 500, "body": "boom"}]})"));
  auto ok = http::get(request(stub, "/ok"), 1000);
  ASSERT_TRUE(ok) << ok.error().full();
  EXPECT_EQ(ok->status, 200);
  EXPECT_EQ(ok->body, R"({"a": 1})");
  EXPECT_EQ(ok->header("x-THING"), "v");
  auto bad = http::get(request(stub, "/gone"), 1000);
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->status, 500);
  EXPECT_EQ(bad->body, "boom");
  auto seen = stub.requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0]["headers"]["Authorization"], "Bearer secret");
  EXPECT_EQ(seen[0]["headers"]["Accept"], "application/json");
}

TEST(ImportHttp, RedirectsKeepTheKeyOnItsOwnOrigin) {
  HttpsStub stub(*json::parse(R"({
    "/hop": [{"status": 302, "headers": {"Location": "/same"}, "body": "moved"}],
    "/same": [{"status": 301, "headers": {"Location": "{other}/away"}}],
    "/away": [{"status": 200, "body": "there"}]})"));
  auto r = http::get(request(stub, "/hop"), 1000);
  ASSERT_TRUE(r) << r.error().full();
  EXPECT_EQ(r->body, "there");
  EXPECT_EQ(r->url, stub.other() + "/away");
  auto seen = stub.requests();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1]["headers"]["Authorization"], "Bearer secret");  // same origin
  EXPECT_FALSE(seen[2]["headers"].contains("Authorization"));        // another host
  EXPECT_EQ(seen[2]["headers"]["Accept"], "application/json");
}

TEST(ImportHttp, RefusesPlainHttpAndUnknownCertificates) {
  HttpsStub stub(*json::parse(R"({
    "/down": [{"status": 302, "headers": {"Location": "http://127.0.0.1:1/x"}}],
    "/loop": [{"status": 302, "headers": {"Location": "/loop"}}]})"));
  auto down = http::get(request(stub, "/down"), 1000);
  ASSERT_FALSE(down);
  EXPECT_EQ(down.error().full(), "refusing to follow a redirect to http://127.0.0.1:1/x: not an HTTPS address");
  auto loop = http::get(request(stub, "/loop"), 1000);
  ASSERT_FALSE(loop);
  EXPECT_EQ(loop.error().full(), "more than 10 redirects");
  EXPECT_EQ(stub.requests().size(), 12u);

  auto plain = request(stub, "/x");
  plain.url = "http://127.0.0.1:1/x";
  EXPECT_FALSE(http::get(plain, 1000));

  auto untrusted = request(stub, "/down");
  untrusted.ca_file.clear();  // the system's CAs do not know the stub
  auto r = http::get(untrusted, 1000);
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().full().find("certificate"), std::string::npos) << r.error().full();
}

TEST(ImportHttp, BodyLimitAndTimeLimit) {
  HttpsStub stub(*json::parse(R"({
    "/big": [{"status": 200, "body": "0123456789abcdef"}],
    "/slow": [{"status": 200, "chunks": [[0, "start"], [5, "end"]]}]})"));
  auto big = http::get(request(stub, "/big"), 10);
  ASSERT_FALSE(big);
  EXPECT_EQ(big.error().full(), "the answer is larger than 10 bytes");
  auto slow = request(stub, "/slow");
  slow.timeout = 500ms;
  auto start = std::chrono::steady_clock::now();
  auto r = http::get(slow, 1000);
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().full().find("timed out"), std::string::npos) << r.error().full();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
}

TEST(ImportHttp, PercentEncodingAndReasonPhrases) {
  EXPECT_EQ(http::percent_encode("a b/c?d=e&f~_.-"), "a%20b%2Fc%3Fd%3De%26f~_.-");
  EXPECT_EQ(http::percent_encode("é"), "%C3%A9");
  EXPECT_EQ(http::reason_phrase(429), "Too Many Requests");
  EXPECT_EQ(http::reason_phrase(500), "Internal Server Error");
  EXPECT_EQ(http::reason_phrase(799), "");
}
