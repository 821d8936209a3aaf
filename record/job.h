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

template <class T>
class Job {
  struct State {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::optional<T> value;  // none when the thread threw
  };

 public:
  template <class F>
  static Job start(F f) {
    Job j;
    j.s_ = std::make_shared<State>();
    std::thread([s = j.s_, f = std::move(f)]() mutable {
      std::optional<T> v;
      try {
        v.emplace(f());
      } catch (...) {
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
  // Once finished: the result, or none when the thread failed with an exception.
  std::optional<T> take() {
    std::lock_guard lock(s_->m);
    return std::move(s_->value);
  }

 private:
  std::shared_ptr<State> s_;
};
