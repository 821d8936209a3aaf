// A sound backend for tests: devices are plain values, and a test pushes
// blocks into the open streams and pulls what the outputs play.
#pragma once

#include <map>
#include <mutex>
#include <optional>

#include "platform/audio/audio.h"

namespace audio {

class Fake final : public Backend {
 public:
  struct Input {
    Device device;
    Config config;
    bool opens = true;  // false: opening it fails
  };

  // What the fake offers; change under `lock` while streams may be opening.
  std::mutex lock;
  std::vector<Input> input_list;
  bool inputs_fail = false;
  std::optional<std::string> default_in;
  std::optional<std::string> default_out = "speakers";
  Config monitor = {Format::F32, 2, 48000};
  bool monitor_opens = true;
  bool output_opens = true;
  Permission allowed = Permission::Authorized;
  bool answer = true;  // the answer to a permission request
  int open_delay_ms = 0;  // opening an input takes this long
  int requests = 0;

  Result<std::vector<Device>> inputs() override;
  Result<std::string> default_input() override;
  Result<Config> input_config(const std::string& id) override;
  Result<std::unique_ptr<Stream>> open_input(const std::string& id, const Config& config, OnData on_data,
                                             OnError on_error) override;
  Result<std::string> default_output() override;
  Result<Config> monitor_config(const std::string& output) override;
  Result<std::unique_ptr<Stream>> open_monitor(const std::string& output, const Config& config,
                                               const std::string& name, OnData on_data,
                                               OnError on_error) override;
  Result<std::unique_ptr<Stream>> open_output(uint16_t channels, uint32_t rate, Pull pull) override;
  Permission permission() override;
  bool request_permission() override;

  // Hands a block to every open stream of the device (an input's id, or
  // "monitor:<output>"). Returns how many streams took it.
  int push(const std::string& device, const void* data, size_t bytes);
  int push(const std::string& device, const std::vector<float>& samples);
  // Makes every open stream of the device report an error.
  void fail(const std::string& device);
  // Open streams of a device ("output" for playback).
  int open_count(const std::string& device);
  // Runs the pull of the newest open output for `frames` frames.
  std::vector<float> pull(size_t frames);
  // Names and configurations of the streams opened so far, in order.
  struct Opened {
    std::string device, name;
    Config config;
  };
  std::vector<Opened> history();

  struct Live;  // one open stream

 private:
  std::mutex streams_lock_;  // held while a callback runs
  std::vector<std::shared_ptr<Live>> live_;
  std::vector<Opened> history_;
  std::unique_ptr<Stream> add(const std::string& device, const std::string& name, const Config& config,
                              OnData on_data, OnError on_error, Pull pull);
  friend class FakeStream;
};

}  // namespace audio
