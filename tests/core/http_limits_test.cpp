// The stall limit: a stalled body ends the transfer even without a
// whole-exchange limit, and a slow but steady one is left alone.
#include <gtest/gtest.h>

#include "core/http.h"
#include "tests/core/https_stub.h"

TEST(HttpLimits, AStalledBodyEndsTheTransferAndASteadyOneDoesNot) {
  HttpsStub stub(Json{{"/stall", {{{"chunks", {{0, "a"}, {3, "b"}}}}}},
                      {"/steady", {{{"chunks", {{0, "a"}, {0.5, "b"}, {0.5, "c"}, {0.5, "d"}}}}}}});
  struct Case {
    const char* path;
    bool ends;
  } cases[] = {{"/stall", false}, {"/steady", true}};
  for (const auto& c : cases) {
    http::Request req;
    req.url = stub.base() + c.path;
    req.ca_file = stub.ca_file();
    req.timeout.reset();
    req.stall_timeout = std::chrono::seconds(1);
    auto got = http::get(req, 100);
    EXPECT_EQ(bool(got), c.ends) << c.path;
    if (got) {
      EXPECT_EQ(got->body, "abcd");
    }
  }
}
