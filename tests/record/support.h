// Small helpers shared by the recorder's and the call controller's tests.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/fake.h"
#include "record/side.h"
#include "tests/support/temp_dir.h"
#include "tests/platform/audio_daemon.h"

namespace support {

inline uint32_t u32_at(const std::string& s, size_t at) {
  uint32_t v;
  std::memcpy(&v, s.data() + at, 4);
  return v;
}

inline unsigned mode_of(const std::filesystem::path& p) {
  struct stat st{};
  stat(p.c_str(), &st);
  return st.st_mode & 0777;
}

// A side file holding the given samples (closed, with its sizes).
inline std::string side_bytes(const std::vector<float>& samples) {
  std::string out(44, '\0');
  side::header(out.data(), samples.size() * 4);
  out.append(reinterpret_cast<const char*>(samples.data()), samples.size() * 4);
  return out;
}

// The recording clock of the tests, moved by hand.
inline std::atomic<double> g_now{100.0};
inline double test_clock() { return g_now.load(); }

// While it lives, the recording clock reads g_now and the sound backend is
// a stand-in with a built-in microphone (the default, mono float at 48 kHz)
// and a USB headset in the format given.
class FakeAudio {
 public:
  explicit FakeAudio(audio::Config usb = {audio::Format::F32, 1, 48000}) : usb_(usb) { reset(); }
  ~FakeAudio() {
    audio::use(nullptr);
    side::set_clock(nullptr);
  }
  FakeAudio(const FakeAudio&) = delete;
  FakeAudio& operator=(const FakeAudio&) = delete;

  // A fresh backend in use, the clock back at 100 s.
  std::shared_ptr<audio::Fake> reset() {
    g_now = 100.0;
    side::set_clock(&test_clock);
    fake = std::make_shared<audio::Fake>();
    fake->input_list = {{{"builtin", "Built-in Microphone"}, {audio::Format::F32, 1, 48000}},
                        {{"usb", "USB Headset"}, usb_}};
    fake->default_in = "builtin";
    audio::use(fake);
    return fake;
  }

  std::shared_ptr<audio::Fake> fake;

 private:
  audio::Config usb_;
};

// The loudest root mean square over windows of 0.25 s at 48 kHz.
inline double loudest(const std::vector<float>& s) {
  double best = 0;
  const size_t w = 12000;
  for (size_t at = 0; at + w <= s.size(); at += w / 2) {
    double sum = 0;
    for (size_t i = at; i < at + w; ++i) sum += double(s[i]) * s[i];
    best = std::max(best, std::sqrt(sum / w));
  }
  return best;
}

}  // namespace support
