// PulseAudio (also PipeWire's PulseAudio server) through a main loop on a
// thread of our own. Every request waits a few seconds at most, so a stuck
// server turns into an error instead of a hang.
#include <poll.h>
#include <pthread.h>
#include <pulse/pulseaudio.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "core/shared_library.h"
#include "platform/audio/audio.h"

namespace audio {
namespace {

// libpulse is loaded on the first connection, not with the program: it and
// the sound-file and codec libraries it needs would cost every start.
#define PULSE_FUNCTIONS(X) \
  X(pa_context_connect) \
  X(pa_context_disconnect) \
  X(pa_context_errno) \
  X(pa_context_get_server_info) \
  X(pa_context_get_sink_info_by_name) \
  X(pa_context_get_source_info_by_name) \
  X(pa_context_get_source_info_list) \
  X(pa_context_get_state) \
  X(pa_context_new_with_proplist) \
  X(pa_context_set_state_callback) \
  X(pa_context_unref) \
  X(pa_mainloop_free) \
  X(pa_mainloop_get_api) \
  X(pa_mainloop_new) \
  X(pa_mainloop_quit) \
  X(pa_mainloop_run) \
  X(pa_mainloop_set_poll_func) \
  X(pa_operation_cancel) \
  X(pa_operation_unref) \
  X(pa_proplist_free) \
  X(pa_proplist_new) \
  X(pa_proplist_sets) \
  X(pa_sample_spec_valid) \
  X(pa_stream_begin_write) \
  X(pa_stream_cancel_write) \
  X(pa_stream_connect_playback) \
  X(pa_stream_connect_record) \
  X(pa_stream_disconnect) \
  X(pa_stream_drop) \
  X(pa_stream_flush) \
  X(pa_stream_get_sample_spec) \
  X(pa_stream_get_state) \
  X(pa_stream_new) \
  X(pa_stream_peek) \
  X(pa_stream_set_read_callback) \
  X(pa_stream_set_state_callback) \
  X(pa_stream_set_write_callback) \
  X(pa_stream_unref) \
  X(pa_stream_write) \
  X(pa_strerror) \
  X(pa_usec_to_bytes)

struct PulseApi {
  PULSE_FUNCTIONS(SHARED_LIBRARY_POINTER)
};

// Set once by load_pulse() and never changed: what runs after a connection
// was made reads it.
const PulseApi* pa = nullptr;

Result<const PulseApi*> load_pulse() {
  return shared_library::functions(KAVRO_PULSE_LIBRARY, "sound server library", pa, SHARED_LIBRARY_FILL(PULSE_FUNCTIONS));
}

constexpr auto kTimeout = std::chrono::seconds(4);
constexpr auto kPlayedOut = std::chrono::milliseconds(20);

// One answer from the server's thread to a waiting caller.
struct Waiter {
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  void finish() {
    std::lock_guard lock(m);
    done = true;
    cv.notify_all();
  }
  bool wait() {
    std::unique_lock lock(m);
    return cv.wait_for(lock, kTimeout, [&] { return done; });
  }
  bool finished() {
    std::lock_guard lock(m);
    return done;
  }
};

// The server's main loop and the thread that runs it, as the library's
// threaded loop does it, with one difference: while a capture runs, nothing
// plays and no caller waits for an answer, a poll that finds nothing to read
// rests until kBatch has passed since the loop last woke. The server sends a
// capture in blocks of a few milliseconds; resting reads them in one wake-up
// per fragment, and holds back at most kBatch of sound.
class Loop {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr auto kBatch = std::chrono::milliseconds(50);

  pa_mainloop* ml = pa->pa_mainloop_new();
  // Held by the loop except while it polls or rests; callers hold it for
  // every call into the library (callbacks run under it).
  std::recursive_mutex m;
  std::atomic<int> captures{0}, playbacks{0};

  Loop() {
    if (ml) pa->pa_mainloop_set_poll_func(ml, &Loop::poll, this);
  }
  ~Loop() {
    stop();
    if (ml) pa->pa_mainloop_free(ml);
  }
  Loop(const Loop&) = delete;
  Loop& operator=(const Loop&) = delete;

  pa_mainloop_api* api() { return pa->pa_mainloop_get_api(ml); }

  bool start() {
    try {
      thread_ = std::thread([this] {
        // Signals go to the program's other threads.
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, nullptr);
        pthread_setname_np(pthread_self(), "kavro-sound");
        std::lock_guard lock(m);
        pa->pa_mainloop_run(ml, nullptr);
      });
    } catch (const std::system_error&) {
      return false;
    }
    return true;
  }

  void stop() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard lock(m);
      pa->pa_mainloop_quit(ml, 0);
    }
    wake_rest([&] { stopping_ = true; });
    thread_.join();
  }

  // A caller waits for the server's answer from now until `answered`.
  void asking() {
    wake_rest([&] { ++asking_; });
  }
  void answered() {
    std::lock_guard lock(rest_m_);
    --asking_;
  }

 private:
  std::thread thread_;
  std::mutex rest_m_;
  std::condition_variable rest_cv_;
  int asking_ = 0;
  bool stopping_ = false;
  Clock::time_point woke_ = Clock::now();

  template <class F>
  void wake_rest(F change) {
    {
      std::lock_guard lock(rest_m_);
      change();
    }
    rest_cv_.notify_all();
  }

  bool may_rest() const { return captures > 0 && playbacks == 0; }

  static int poll(pollfd* fds, unsigned long n, int timeout, void* ud) {
    auto* l = static_cast<Loop*>(ud);
    l->m.unlock();
    int r = ::poll(fds, n, 0);
    if (r == 0 && timeout != 0) {
      auto now = Clock::now();
      if (l->may_rest()) {
        auto until = l->woke_ + kBatch;
        if (timeout > 0) until = std::min(until, now + std::chrono::milliseconds(timeout));
        std::unique_lock lock(l->rest_m_);
        l->rest_cv_.wait_until(lock, until, [&] { return l->asking_ > 0 || l->stopping_; });
      }
      if (timeout > 0) {
        auto rested = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - now).count();
        timeout = static_cast<int>(std::max<long long>(timeout - rested, 0));
      }
      r = ::poll(fds, n, timeout);
      l->woke_ = Clock::now();
    }
    l->m.lock();
    return r;
  }
};

class Lock {
 public:
  explicit Lock(Loop& l) : l_(l) { l_.m.lock(); }
  ~Lock() { l_.m.unlock(); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  Loop& l_;
};

// Marks the time a caller waits for the server, during which the loop never rests.
class Asking {
 public:
  explicit Asking(Loop& l) : l_(l) { l_.asking(); }
  ~Asking() { l_.answered(); }
  Asking(const Asking&) = delete;
  Asking& operator=(const Asking&) = delete;

 private:
  Loop& l_;
};

// A connection to the server: the main loop's thread and one context.
class Conn {
 public:
  Loop loop;
  pa_context* ctx = nullptr;
  Waiter ready;

  ~Conn() {
    if (ctx) {
      Lock lock(loop);
      pa->pa_context_set_state_callback(ctx, nullptr, nullptr);
      pa->pa_context_disconnect(ctx);
      pa->pa_context_unref(ctx);
    }
    loop.stop();
  }

  bool good() {
    Lock lock(loop);
    return ctx && pa->pa_context_get_state(ctx) == PA_CONTEXT_READY;
  }

  std::string last_error() {
    Lock lock(loop);
    return ctx ? pa->pa_strerror(pa->pa_context_errno(ctx)) : "no connection";
  }

  static Result<std::shared_ptr<Conn>> connect(const std::string& server) {
    TRY(load_pulse());
    auto c = std::make_shared<Conn>();
    if (!c->loop.ml) return Error("the sound server's main loop could not be made");
    {
      pa_mainloop_api* api = c->loop.api();
      pa_proplist* props = pa->pa_proplist_new();
      pa->pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "kavro");
      pa->pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "me.dravi.kavro");
      c->ctx = pa->pa_context_new_with_proplist(api, "kavro", props);
      pa->pa_proplist_free(props);
      if (!c->ctx) return Error("the sound server's context could not be made");
      pa->pa_context_set_state_callback(
          c->ctx,
          [](pa_context* ctx, void* ud) {
            auto* self = static_cast<Conn*>(ud);
            auto st = pa->pa_context_get_state(ctx);
            if (st == PA_CONTEXT_READY || st == PA_CONTEXT_FAILED || st == PA_CONTEXT_TERMINATED)
              self->ready.finish();
          },
          c.get());
      if (pa->pa_context_connect(c->ctx, server.empty() ? nullptr : server.c_str(), PA_CONTEXT_NOAUTOSPAWN,
                             nullptr) < 0)
        return Error::msg("the sound server is not reachable ({})", pa->pa_strerror(pa->pa_context_errno(c->ctx)));
    }
    if (!c->loop.start()) return Error("the sound server's main loop could not start");
    if (!c->ready.wait()) return Error("the sound server did not answer in time");
    if (!c->good()) return Error::msg("the sound server is not reachable ({})", c->last_error());
    return c;
  }

  // The playback streams open on this connection, under the loop's lock.
  std::set<pa_stream*> outputs;

  // Drops what every playback stream holds and has not played yet, on our
  // side and the server's, and waits until the server has done so.
  void flush_outputs() {
    Asking asking(loop);
    std::vector<std::pair<pa_operation*, std::unique_ptr<Waiter>>> ops;
    {
      Lock lock(loop);
      for (pa_stream* s : outputs) {
        if (pa->pa_stream_get_state(s) != PA_STREAM_READY) continue;
        auto w = std::make_unique<Waiter>();
        pa_operation* op = pa->pa_stream_flush(
            s, [](pa_stream*, int, void* ud) { static_cast<Waiter*>(ud)->finish(); }, w.get());
        if (op) ops.emplace_back(op, std::move(w));
      }
    }
    for (auto& [op, w] : ops) {
      bool answered = w->wait();
      Lock lock(loop);
      if (!answered && !w->finished()) pa->pa_operation_cancel(op);
      pa->pa_operation_unref(op);
    }
    // What the output had already taken past its rewind margin (a
    // fraction of a millisecond) plays out before anyone listens.
    if (!ops.empty()) std::this_thread::sleep_for(kPlayedOut);
  }

  // Runs one request: `start` (called under the loop's lock) returns the
  // operation; its callback finishes `w`. False on time-out or failure.
  template <class Start>
  bool run(Waiter& w, Start start) {
    Asking asking(loop);
    pa_operation* op = nullptr;
    {
      Lock lock(loop);
      op = start();
      if (!op) return false;
    }
    bool answered = w.wait();
    Lock lock(loop);
    if (!answered && !w.finished()) pa->pa_operation_cancel(op);
    pa->pa_operation_unref(op);
    return w.finished();
  }
};

// A request's answer, filled on the server's thread.
template <class T>
struct Req {
  Waiter w;
  bool failed = false;
  T v{};
};

struct Defaults {
  std::string sink, source;
};

struct SourceInfo {
  bool found = false;
  bool monitor = false;
  pa_sample_spec spec{};
};

struct SinkInfo {
  bool found = false;
  std::string monitor;
  pa_sample_spec spec{};
};

class PulseStream final : public Stream {
 public:
  std::shared_ptr<Conn> conn;
  pa_stream* s = nullptr;
  OnData on_data;
  OnError on_error;
  Pull pull;
  size_t frame_bytes = 4;
  double rate_ = 0;
  Waiter ready;
  bool was_ready = false;
  // The loop's count of captures or of playbacks, while this one is open.
  std::atomic<int>* counted = nullptr;

  ~PulseStream() override {
    if (!s) return;
    if (counted) --*counted;
    Lock lock(conn->loop);
    // What the queue gathered still goes to the file.
    if (on_data && pa->pa_stream_get_state(s) == PA_STREAM_READY) drain();
    pa->pa_stream_set_state_callback(s, nullptr, nullptr);
    pa->pa_stream_set_read_callback(s, nullptr, nullptr);
    pa->pa_stream_set_write_callback(s, nullptr, nullptr);
    conn->outputs.erase(s);
    pa->pa_stream_disconnect(s);
    pa->pa_stream_unref(s);
  }

  double rate() const override { return rate_; }

  static void on_state(pa_stream* st, void* ud) {
    auto* self = static_cast<PulseStream*>(ud);
    switch (pa->pa_stream_get_state(st)) {
      case PA_STREAM_READY:
        self->was_ready = true;
        self->ready.finish();
        break;
      case PA_STREAM_FAILED:
      case PA_STREAM_TERMINATED:
        if (self->was_ready) {
          if (self->on_error) self->on_error();
        } else {
          self->ready.finish();
        }
        break;
      default:
        break;
    }
  }

  // Peek answers 0 bytes once the queue is empty, so no size is asked
  // between blocks: each call into the library costs a system call.
  void drain() {
    for (;;) {
      const void* data = nullptr;
      size_t n = 0;
      if (pa->pa_stream_peek(s, &data, &n) < 0 || n == 0) return;
      if (data && on_data) on_data(data, n);
      pa->pa_stream_drop(s);
    }
  }

  // Each block goes to the file as it is read: the loop's rest already
  // gathers the server's small blocks into one wake-up.
  static void on_read(pa_stream*, size_t, void* ud) { static_cast<PulseStream*>(ud)->drain(); }

  static void on_write(pa_stream* st, size_t nbytes, void* ud) {
    auto* self = static_cast<PulseStream*>(ud);
    while (nbytes >= self->frame_bytes) {
      void* buf = nullptr;
      size_t n = nbytes;
      if (pa->pa_stream_begin_write(st, &buf, &n) < 0 || !buf) return;
      n -= n % self->frame_bytes;
      if (n == 0) {
        pa->pa_stream_cancel_write(st);
        return;
      }
      self->pull(static_cast<float*>(buf), n / self->frame_bytes);
      if (pa->pa_stream_write(st, buf, n, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
      nbytes -= n;
    }
  }
};

class Pulse final : public Backend {
 public:
  explicit Pulse(std::string server) : server_(std::move(server)) {}

  Result<std::vector<Device>> inputs() override {
    auto c = TRY(conn());
    Req<std::vector<Device>> st;
    bool ok = c->run(st.w, [&] {
      return pa->pa_context_get_source_info_list(
          c->ctx,
          [](pa_context*, const pa_source_info* i, int eol, void* ud) {
            auto* s = static_cast<Req<std::vector<Device>>*>(ud);
            if (eol < 0) s->failed = true;
            if (eol != 0) return s->w.finish();
            if (i->monitor_of_sink == PA_INVALID_INDEX)
              s->v.push_back({i->name ? i->name : "", i->description ? i->description : (i->name ? i->name : "")});
          },
          &st);
    });
    if (!ok || st.failed) return Error("the sound server did not list its inputs");
    return st.v;
  }

  Result<std::string> default_input() override {
    auto c = TRY(conn());
    auto info = TRY(server_info(*c));
    if (info.source.empty()) return Error("the sound server has no default input");
    auto src = TRY(source(*c, info.source));
    if (!src.found || src.monitor) return Error("the sound server has no default input");
    return info.source;
  }

  Result<Config> input_config(const std::string& id) override {
    auto c = TRY(conn());
    auto src = TRY(source(*c, id));
    if (!src.found) return Error::msg("the input {} does not exist", id);
    // The server converts to 32-bit floats for us.
    return Config{Format::F32, src.spec.channels, src.spec.rate};
  }

  Result<std::unique_ptr<Stream>> open_input(const std::string& id, const Config& config, OnData on_data,
                                             OnError on_error) override {
    auto c = TRY(conn());
    return record(c, id, config, "kavro microphone", std::move(on_data), std::move(on_error));
  }

  Result<std::string> default_output() override {
    auto c = TRY(conn());
    auto info = TRY(server_info(*c));
    if (info.sink.empty()) return Error("no sound output");
    return info.sink;
  }

  Result<Config> monitor_config(const std::string& output) override {
    auto c = TRY(conn());
    auto s = TRY(sink(*c, output));
    if (!s.found) return Error::msg("the output {} does not exist", output);
    return Config{Format::F32, s.spec.channels, s.spec.rate};
  }

  Result<std::unique_ptr<Stream>> open_monitor(const std::string& output, const Config& config,
                                               const std::string& name, OnData on_data,
                                               OnError on_error) override {
    auto c = TRY(conn());
    auto s = TRY(sink(*c, output));
    if (!s.found || s.monitor.empty()) return Error::msg("the output {} does not exist", output);
    return record(c, s.monitor, config, name, std::move(on_data), std::move(on_error));
  }

  Result<std::unique_ptr<Stream>> open_output(uint16_t channels, uint32_t rate, Pull pull) override {
    auto c = TRY(conn());
    auto info = TRY(server_info(*c));
    if (info.sink.empty()) return Error("no sound output");
    pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, rate, static_cast<uint8_t>(channels)};
    if (!pa->pa_sample_spec_valid(&spec)) return Error::msg("the sound format ({} channels at {} Hz) can't be played", channels, rate);
    auto st = std::make_unique<PulseStream>();
    st->conn = c;
    st->pull = std::move(pull);
    st->frame_bytes = 4u * channels;
    st->rate_ = rate;
    {
      Lock lock(c->loop);
      st->s = pa->pa_stream_new(c->ctx, "kavro playback", &spec, nullptr);
      if (!st->s) return Error::msg("the playback stream could not be made ({})", pa->pa_strerror(pa->pa_context_errno(c->ctx)));
      pa->pa_stream_set_state_callback(st->s, &PulseStream::on_state, st.get());
      pa->pa_stream_set_write_callback(st->s, &PulseStream::on_write, st.get());
      c->outputs.insert(st->s);
      pa_buffer_attr attr;
      attr.maxlength = static_cast<uint32_t>(-1);
      attr.tlength = static_cast<uint32_t>(pa->pa_usec_to_bytes(100 * 1000, &spec));
      attr.prebuf = static_cast<uint32_t>(-1);
      attr.minreq = static_cast<uint32_t>(-1);
      attr.fragsize = static_cast<uint32_t>(-1);
      if (pa->pa_stream_connect_playback(st->s, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0)
        return Error::msg("the playback stream could not be connected ({})", pa->pa_strerror(pa->pa_context_errno(c->ctx)));
    }
    TRY(wait_ready(*st));
    st->counted = &c->loop.playbacks;
    ++*st->counted;
    return std::unique_ptr<Stream>(std::move(st));
  }

  void flush_playback() override {
    std::shared_ptr<Conn> c;
    {
      std::lock_guard lock(lock_);
      c = conn_;
    }
    if (c) c->flush_outputs();
  }

  Permission permission() override { return Permission::Authorized; }
  bool request_permission() override { return true; }

 private:
  std::string server_;
  std::mutex lock_;
  std::shared_ptr<Conn> conn_;
  std::optional<Error> failure_;
  std::chrono::steady_clock::time_point failed_at_;

  Result<std::shared_ptr<Conn>> conn() {
    std::lock_guard lock(lock_);
    if (conn_ && conn_->good()) return conn_;
    conn_.reset();
    // A server that just failed us is not asked again at once: one stuck
    // server costs one time-out, not one per request.
    auto now = std::chrono::steady_clock::now();
    if (failure_ && now - failed_at_ < std::chrono::seconds(2)) return *failure_;
    auto c = Conn::connect(server_);
    if (!c) {
      failure_ = c.error();
      failed_at_ = std::chrono::steady_clock::now();
      return std::move(c).error();
    }
    failure_.reset();
    conn_ = *c;
    return conn_;
  }

  Result<Defaults> server_info(Conn& c) {
    Req<Defaults> st;
    bool ok = c.run(st.w, [&] {
      return pa->pa_context_get_server_info(
          c.ctx,
          [](pa_context*, const pa_server_info* i, void* ud) {
            auto* s = static_cast<Req<Defaults>*>(ud);
            if (i) {
              s->v.sink = i->default_sink_name ? i->default_sink_name : "";
              s->v.source = i->default_source_name ? i->default_source_name : "";
            }
            s->w.finish();
          },
          &st);
    });
    if (!ok) return Error("the sound server did not answer in time");
    return st.v;
  }

  Result<SourceInfo> source(Conn& c, const std::string& name) {
    Req<SourceInfo> st;
    bool ok = c.run(st.w, [&] {
      return pa->pa_context_get_source_info_by_name(
          c.ctx, name.c_str(),
          [](pa_context*, const pa_source_info* i, int eol, void* ud) {
            auto* s = static_cast<Req<SourceInfo>*>(ud);
            if (eol != 0) return s->w.finish();
            s->v.found = true;
            s->v.monitor = i->monitor_of_sink != PA_INVALID_INDEX;
            s->v.spec = i->sample_spec;
          },
          &st);
    });
    if (!ok) return Error("the sound server did not answer in time");
    return st.v;
  }

  Result<SinkInfo> sink(Conn& c, const std::string& name) {
    Req<SinkInfo> st;
    bool ok = c.run(st.w, [&] {
      return pa->pa_context_get_sink_info_by_name(
          c.ctx, name.c_str(),
          [](pa_context*, const pa_sink_info* i, int eol, void* ud) {
            auto* s = static_cast<Req<SinkInfo>*>(ud);
            if (eol != 0) return s->w.finish();
            s->v.found = true;
            s->v.monitor = i->monitor_source_name ? i->monitor_source_name : "";
            s->v.spec = i->sample_spec;
          },
          &st);
    });
    if (!ok) return Error("the sound server did not answer in time");
    return st.v;
  }

  Result<void> wait_ready(PulseStream& st) {
    Asking asking(st.conn->loop);
    if (!st.ready.wait()) return Error("the sound server did not open the stream in time");
    Lock lock(st.conn->loop);
    if (pa->pa_stream_get_state(st.s) != PA_STREAM_READY)
      return Error::msg("the sound server refused the stream ({})", pa->pa_strerror(pa->pa_context_errno(st.conn->ctx)));
    if (const pa_sample_spec* ss = pa->pa_stream_get_sample_spec(st.s)) st.rate_ = ss->rate;
    return {};
  }

  Result<std::unique_ptr<Stream>> record(const std::shared_ptr<Conn>& c, const std::string& source,
                                         const Config& config, const std::string& name, OnData on_data,
                                         OnError on_error) {
    pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, config.rate, static_cast<uint8_t>(config.channels)};
    if (!pa->pa_sample_spec_valid(&spec))
      return Error::msg("the sound format ({} channels at {} Hz) can't be recorded", config.channels, config.rate);
    auto st = std::make_unique<PulseStream>();
    st->conn = c;
    st->on_data = std::move(on_data);
    st->on_error = std::move(on_error);
    st->frame_bytes = 4u * config.channels;
    st->rate_ = config.rate;
    {
      Lock lock(c->loop);
      st->s = pa->pa_stream_new(c->ctx, name.c_str(), &spec, nullptr);
      if (!st->s) return Error::msg("the recording stream could not be made ({})", pa->pa_strerror(pa->pa_context_errno(c->ctx)));
      pa->pa_stream_set_state_callback(st->s, &PulseStream::on_state, st.get());
      pa->pa_stream_set_read_callback(st->s, &PulseStream::on_read, st.get());
      // Blocks of at most one rest of the loop (50 ms), under the recorder's
      // 66 ms tick so every tick sees a fresh level; the server's default is
      // near two seconds.
      pa_buffer_attr attr;
      attr.maxlength = static_cast<uint32_t>(-1);
      attr.tlength = static_cast<uint32_t>(-1);
      attr.prebuf = static_cast<uint32_t>(-1);
      attr.minreq = static_cast<uint32_t>(-1);
      attr.fragsize = static_cast<uint32_t>(
          pa->pa_usec_to_bytes(std::chrono::duration_cast<std::chrono::microseconds>(Loop::kBatch).count(), &spec));
      auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
      if (pa->pa_stream_connect_record(st->s, source.c_str(), &attr, flags) < 0)
        return Error::msg("the recording stream could not be connected ({})", pa->pa_strerror(pa->pa_context_errno(c->ctx)));
    }
    TRY(wait_ready(*st));
    st->counted = &c->loop.captures;
    ++*st->counted;
    return std::unique_ptr<Stream>(std::move(st));
  }
};

}  // namespace

std::shared_ptr<Backend> pulse(std::string server) { return std::make_shared<Pulse>(std::move(server)); }

}  // namespace audio
