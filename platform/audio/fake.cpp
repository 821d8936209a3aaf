/*
 * Acts as a sound server in memory, with no thread of its own: stream callbacks run on the thread
 * that calls push, fail or pull. Opening a stream checks the settings under `lock`, lets it go,
 * and then registers a Live record under streams_lock_. That record is shared by live_ and the
 * stream handed out; destroying the stream removes it from live_, while history_ keeps its entry.
 * Streams point back to the Fake, so it must outlive them.
 */
#include "platform/audio/fake.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace audio {

struct Fake::Live {
  std::string device;
  Config config;
  OnData on_data;
  OnError on_error;
  Pull pull;
  bool alive = true;
};

class FakeStream final : public Stream {
 public:
  FakeStream(Fake* owner, std::shared_ptr<Fake::Live> live) : owner_(owner), live_(std::move(live)) {}
  ~FakeStream() override {
    // Waits for a running callback to end, because push, fail and pull hold this lock throughout.
    // A callback must therefore not destroy a stream: the mutex is not recursive.
    std::lock_guard lock(owner_->streams_lock_);
    live_->alive = false;
    std::erase(owner_->live_, live_);
  }
  double rate() const override { return live_->config.rate; }

 private:
  Fake* owner_;
  std::shared_ptr<Fake::Live> live_;
};

std::unique_ptr<Stream> Fake::add(const std::string& device, const std::string& name, const Config& config,
                                  OnData on_data, OnError on_error, Pull pull) {
  auto live = std::make_shared<Live>();
  live->device = device;
  live->config = config;
  live->on_data = std::move(on_data);
  live->on_error = std::move(on_error);
  live->pull = std::move(pull);
  // Taken once the record is filled, so push can't meet a half-made one.
  std::lock_guard lock(streams_lock_);
  live_.push_back(live);
  history_.push_back({device, name, config});
  return std::make_unique<FakeStream>(this, live);
}

Result<std::vector<Device>> Fake::inputs() {
  std::lock_guard l(lock);
  if (inputs_fail) return Error("the device list can't be read");
  std::vector<Device> out;
  for (const auto& i : input_list) out.push_back(i.device);
  return out;
}

Result<std::string> Fake::default_input() {
  std::lock_guard l(lock);
  if (!default_in) return Error("no default input");
  return *default_in;
}

Result<Config> Fake::input_config(const std::string& id) {
  std::lock_guard l(lock);
  for (const auto& i : input_list)
    if (i.device.id == id) return i.config;
  return Error::msg("the input {} does not exist", id);
}

Result<std::unique_ptr<Stream>> Fake::open_input(const std::string& id, const Config& config, OnData on_data,
                                                 OnError on_error) {
  int delay = 0;
  {
    std::lock_guard l(lock);
    delay = open_delay_ms;
  }
  // Sleeps without the lock, so a test can change the devices meanwhile. The checks come
  // afterwards: an input removed during a 200 ms delay fails to open.
  std::this_thread::sleep_for(std::chrono::milliseconds(delay));
  {
    std::lock_guard l(lock);
    auto it = std::find_if(input_list.begin(), input_list.end(), [&](const Input& i) { return i.device.id == id; });
    if (it == input_list.end()) return Error::msg("the input {} does not exist", id);
    if (!it->opens) return Error::msg("the input {} can't be opened", id);
  }
  return add(id, "kavro microphone", config, std::move(on_data), std::move(on_error), nullptr);
}

Result<std::string> Fake::default_output() {
  std::lock_guard l(lock);
  if (!default_out) return Error("no sound output");
  return *default_out;
}

Result<Config> Fake::monitor_config(const std::string&) {
  std::lock_guard l(lock);
  return monitor;
}

Result<std::unique_ptr<Stream>> Fake::open_monitor(const std::string& output, const Config& config,
                                                   const std::string& name, OnData on_data, OnError on_error) {
  {
    std::lock_guard l(lock);
    if (!monitor_opens) return Error::msg("the output {} can't be captured", output);
  }
  return add("monitor:" + output, name, config, std::move(on_data), std::move(on_error), nullptr);
}

Result<std::unique_ptr<Stream>> Fake::open_output(uint16_t channels, uint32_t rate, Pull pull) {
  {
    std::lock_guard l(lock);
    if (!default_out || !output_opens) return Error("no sound output");
  }
  return add("output", "kavro playback", Config{Format::F32, channels, rate}, nullptr, nullptr, std::move(pull));
}

Permission Fake::permission() {
  std::lock_guard l(lock);
  return allowed;
}

bool Fake::request_permission() {
  std::lock_guard l(lock);
  ++requests;
  // Overwrites the earlier permission, so permission() agrees with the answer from here on.
  allowed = answer ? Permission::Authorized : Permission::Denied;
  return answer;
}

int Fake::push(const std::string& device, const void* data, size_t bytes) {
  std::lock_guard lock(streams_lock_);
  int n = 0;
  for (auto& l : live_)
    if (l->alive && l->device == device && l->on_data) {
      // Streams on the same device all get the same block: two open captures of one microphone
      // make push return 2.
      l->on_data(data, bytes);
      ++n;
    }
  return n;
}

int Fake::push(const std::string& device, const std::vector<float>& samples) {
  // Turns samples into bytes: 960 floats are 3840 bytes.
  return push(device, samples.data(), samples.size() * sizeof(float));
}

void Fake::fail(const std::string& device) {
  std::lock_guard lock(streams_lock_);
  // A failed stream stays in live_ and still takes blocks until its owner destroys it.
  for (auto& l : live_)
    if (l->alive && l->device == device && l->on_error) l->on_error();
}

int Fake::open_count(const std::string& device) {
  std::lock_guard lock(streams_lock_);
  return static_cast<int>(std::count_if(live_.begin(), live_.end(), [&](auto& l) { return l->device == device; }));
}

std::vector<float> Fake::pull(size_t frames) {
  std::lock_guard lock(streams_lock_);
  // Goes backwards to reach the newest output first; captures have no pull and are skipped, and
  // older outputs don't advance.
  for (auto it = live_.rbegin(); it != live_.rend(); ++it)
    if ((*it)->pull) {
      // Starts as zeros, so whatever the callback leaves unwritten is silence. For 480 frames of
      // stereo it holds 960 floats.
      std::vector<float> out(frames * (*it)->config.channels);
      (*it)->pull(out.data(), frames);
      return out;
    }
  return {};
}

std::vector<Fake::Opened> Fake::history() {
  std::lock_guard lock(streams_lock_);
  return history_;
}

}  // namespace audio
