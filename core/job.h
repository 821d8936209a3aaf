// A short-lived thread whose result is collected later by polling, so the
// main thread never waits for it.
#pragma once

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "core/error.h"

template <class T>
class Job {
  struct State {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::optional<Result<T>> value;
  };

 public:
  template <class F>
  static Job start(F f) {
    Job j;
    j.s_ = std::make_shared<State>();
    std::thread([s = j.s_, f = std::move(f)]() mutable {
      std::optional<Result<T>> v;
      try {
        v.emplace(std::in_place, f());
      } catch (const std::exception& e) {
        v.emplace(std::unexpect, Error::msg("the work failed: {}", e.what()));
      } catch (...) {
        v.emplace(std::unexpect, Error("the work failed"));
      }
      std::lock_guard lock(s->m);
      s->value = std::move(v);
      s->done = true;
      s->cv.notify_all();
    }).detach();
    return j;
  }

  bool finished() const {
    std::lock_guard lock(s_->m);
    return s_->done;
  }
  void wait() const {
    std::unique_lock lock(s_->m);
    s_->cv.wait(lock, [&] { return s_->done; });
  }
  // Once finished: the result, or an error when the work threw. Taken once.
  Result<T> take() {
    std::lock_guard lock(s_->m);
    if (!s_->value) return Error("the work has not finished or was taken");
    Result<T> v = std::move(*s_->value);
    s_->value.reset();
    return v;
  }

 private:
  std::shared_ptr<State> s_;
};
