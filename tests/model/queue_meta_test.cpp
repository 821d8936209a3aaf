// The queue's reading of meta.json: the waiting order.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/model/queue_meta.h"
#include "tests/model/fixture.h"

namespace {

// Reads through the pointers it is given, so the recordings behind them must still be alive when
// it runs.
std::vector<std::string> ids(const std::vector<const Recording*>& list) {
  std::vector<std::string> out;
  for (const Recording* r : list) out.push_back(r->meta.id);
  return out;
}

}  // namespace

TEST(WaitingOrder, ByQueuedAtTextThenId) {
  Library h;
  h.meta("c", R"({"id":"c","status":"waiting","queued_at":"2026-12-31T10:00:00+01:00"})");
  h.meta("b", R"({"id":"b","status":"waiting","queued_at":"0000"})");
  h.meta("a", R"({"id":"a","status":"waiting","queued_at":"0000"})");
  h.meta("d", R"({"id":"d","status":"waiting"})");
  h.meta("e", R"({"id":"e","status":"waiting","queued_at":"2026-12-31T09:00:00+01:00"})");
  h.meta("f", R"({"id":"f","status":"done"})");
  std::vector<Recording> recs;
  for (const char* id : {"a", "b", "c", "d", "e", "f"}) recs.push_back(h.load(id));
  // Having no queued_at, d goes ahead even of "0000". There a and b tie and are put in order by
  // id, though b was written first. The 09:00 of e comes before the 10:00 of c, and f is done, so
  // it is left out.
  EXPECT_EQ(ids(queue::waiting(recs)), (std::vector<std::string>{"d", "a", "b", "e", "c"}));
}
