/*
 * Runs small callables through a Job and checks the Result it hands back: a value, an error made
 * from a throw, or a Result the work itself returned.
 */
#include "core/job.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

// Takes the job by value because take() empties it. wait() comes first, so finished() must hold by
// then.
template <class T>
Result<T> finish(Job<T> job) {
  job.wait();
  EXPECT_TRUE(job.finished());
  return job.take();
}

}  // namespace

TEST(Job, HandsBackTheValueOnce) {
  auto job = Job<std::unique_ptr<int>>::start([] { return std::make_unique<int>(7); });
  job.wait();
  auto first = job.take();
  ASSERT_TRUE(first);
  EXPECT_EQ(**first, 7);
  EXPECT_FALSE(job.take());  // already taken
}

TEST(Job, WorkThatThrowsGivesTheErrorAsAValue) {
  auto std_error = finish(Job<int>::start([]() -> int { throw std::runtime_error("disk on fire"); }));
  ASSERT_FALSE(std_error);
  EXPECT_EQ(std_error.error().full(), "the work failed: disk on fire");

  auto other = finish(Job<std::string>::start([]() -> std::string { throw 42; }));
  ASSERT_FALSE(other);
  EXPECT_EQ(other.error().full(), "the work failed");
}

TEST(Job, ErrorOfTheWorkStaysInside) {
  // The work's own failure is its value; only a throw fails the job.
  auto r = finish(Job<Result<int>>::start([]() -> Result<int> { return Error("no microphone"); }));
  ASSERT_TRUE(r);
  ASSERT_FALSE(*r);
  EXPECT_EQ(r->error().full(), "no microphone");
}

TEST(Job, PollingNeverBlocks) {
  std::mutex gate;
  gate.lock();
  // The gate is locked before the work starts, so finished() is false however the threads are
  // scheduled. Unlocking must come before finish(), whose wait() would otherwise never return.
  auto job = Job<int>::start([&] {
    std::lock_guard hold(gate);
    return 1;
  });
  EXPECT_FALSE(job.finished());
  gate.unlock();
  auto r = finish(std::move(job));
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, 1);
}
