/*
 * Runs http::get against a scripted local HTTPS server and checks statuses, redirects,
 * certificates, and the limits on size and time; percent encoding and reason phrases are checked
 * without a server. Each network test gives the stub its routes, builds requests from one shared
 * helper and judges the result. Where it matters what was really sent, the test also reads the
 * stub's request log.
 */
#include "core/http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "tests/core/https_stub.h"

using namespace std::chrono_literals;

namespace {

// Accepts the stub's certificate and carries one header that must stay with its origin and one
// that may travel, so the redirect tests can tell them apart. The time limit keeps a stuck
// exchange from hanging the run.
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
  // The second argument is the largest body accepted, in bytes.
  auto ok = http::get(request(stub, "/ok"), 1000);
  ASSERT_TRUE(ok) << ok.error().full();
  EXPECT_EQ(ok->status, 200);
  EXPECT_EQ(ok->body, R"({"a": 1})");
  // Header names are looked up without regard to case.
  EXPECT_EQ(ok->header("x-THING"), "v");
  auto bad = http::get(request(stub, "/gone"), 1000);
  // An error status is still an answer: the result holds a value, and the caller has to look at
  // status.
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
  // The answer's url is the address that finally answered, not the one asked for.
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
  // The target is refused by its scheme, so nothing needs to listen on port 1.
  EXPECT_EQ(down.error().full(), "refusing to follow a redirect to http://127.0.0.1:1/x: not an HTTPS address");
  auto loop = http::get(request(stub, "/loop"), 1000);
  ASSERT_FALSE(loop);
  EXPECT_EQ(loop.error().full(), "more than 10 redirects");
  // One request for /down and eleven for /loop: the first, plus ten followed redirects. The
  // eleventh redirect is refused without being requested.
  EXPECT_EQ(stub.requests().size(), 12u);

  // A plain-HTTP server that listens: refused before any connection.
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  // The port stays zero, so bind lets the kernel pick a free one; getsockname then writes the
  // chosen port back into at for the URL below.
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof at;
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&at), size), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&at), &size), 0);
  auto plain = request(stub, "/x");
  plain.url = fmt::format("http://127.0.0.1:{}/x", ntohs(at.sin_port));
  auto refused = http::get(plain, 1000);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().full(), plain.url + " is not an HTTPS address");
  // A pending connection would make the listening socket readable, so a poll that returns 0 after
  // 100 ms shows that none arrived.
  pollfd waiting{listener, POLLIN, 0};
  EXPECT_EQ(::poll(&waiting, 1, 100), 0) << "a connection reached the listener";
  ::close(listener);

  auto untrusted = request(stub, "/down");
  untrusted.ca_file.clear();  // the system's CAs do not know the stub
  // The path does not matter here: the certificate is rejected in the TLS handshake, before a
  // request is sent.
  auto r = http::get(untrusted, 1000);
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().full().find("certificate"), std::string::npos) << r.error().full();
}

// Ten redirects are followed, an eleventh refused; a body of the size given
// is taken, one byte less is refused.
TEST(ImportHttp, RedirectsAndBodyUpToTheirBounds) {
  Json routes = Json::object();
  // Builds the chain /r0 to /r11, eleven redirects long. Starting at /r1 leaves ten, which is just
  // allowed; starting at /r0 is one too many.
  for (int i = 0; i < 11; ++i)
    routes[fmt::format("/r{}", i)] = Json::array({{{"status", 302}, {"headers", {{"Location", fmt::format("/r{}", i + 1)}}}}});
  routes["/r11"] = Json::array({{{"status", 200}, {"body", "0123456789abcdef"}}});
  HttpsStub stub(routes);
  // The final body is exactly 16 bytes, so the limit is inclusive.
  auto ten = http::get(request(stub, "/r1"), 16);
  ASSERT_TRUE(ten) << ten.error().full();
  EXPECT_EQ(ten->body, "0123456789abcdef");
  auto eleven = http::get(request(stub, "/r0"), 16);
  ASSERT_FALSE(eleven);
  EXPECT_EQ(eleven.error().full(), "more than 10 redirects");
  // Asks for the last route directly, so only the size can make it fail.
  auto past = http::get(request(stub, "/r11"), 15);
  ASSERT_FALSE(past);
  EXPECT_EQ(past.error().full(), "the answer is larger than 15 bytes");
}

TEST(ImportHttp, BodyLimitAndTimeLimit) {
  HttpsStub stub(*json::parse(R"({
    "/big": [{"status": 200, "body": "0123456789abcdef"}],
    "/slow": [{"status": 200, "chunks": [[0, "start"], [5, "end"]]}]})"));
  auto big = http::get(request(stub, "/big"), 10);
  ASSERT_FALSE(big);
  EXPECT_EQ(big.error().full(), "the answer is larger than 10 bytes");
  auto slow = request(stub, "/slow");
  // The server sends the start at once and then pauses for five seconds, so the limit has to act
  // in the middle of a body.
  slow.timeout = 500ms;
  auto start = std::chrono::steady_clock::now();
  auto r = http::get(slow, 1000);
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().full().find("timed out"), std::string::npos) << r.error().full();
  // Four seconds is less than the server's pause, so passing shows that get did not wait for the
  // rest, with room for a slow machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
}

TEST(ImportHttp, PercentEncodingAndReasonPhrases) {
  // Slash, question mark, equals and ampersand are encoded too, so the function suits a single
  // path segment or query value, not a whole URL. A space becomes %20, not a plus sign.
  EXPECT_EQ(http::percent_encode("a b/c?d=e&f~_.-"), "a%20b%2Fc%3Fd%3De%26f~_.-");
  // Encoding works byte by byte, so this one character, two bytes in UTF-8, gives two escapes.
  EXPECT_EQ(http::percent_encode("é"), "%C3%A9");
  EXPECT_EQ(http::reason_phrase(429), "Too Many Requests");
  EXPECT_EQ(http::reason_phrase(500), "Internal Server Error");
  // An unknown status gives an empty phrase, so callers must cope with having no text to show.
  EXPECT_EQ(http::reason_phrase(799), "");
}
