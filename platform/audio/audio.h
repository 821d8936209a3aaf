// Sound devices behind one small interface: capture from an input, capture of
// what an output plays (its monitor), playback, and the microphone permission.
// Implementations: PulseAudio (pulse.cpp) and a fake for tests (fake.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/error.h"

namespace audio {

enum class Format { F32, I32, I16, I8, I24, I64, U8, U16, U24, U32, U64, F64, DsdU8, DsdU16, DsdU32 };
// The short name of a sample format ("F32", "I24", "DsdU8", ...).
const char* short_name(Format f);
size_t bytes_per_sample(Format f);

struct Config {
  Format format = Format::F32;
  uint16_t channels = 1;
  uint32_t rate = 48000;
};

struct Device {
  std::string id;    // the server's name of the device; what the preferences keep
  std::string name;  // shown to the user
};

// Interleaved samples in the stream's format, `bytes` long. Runs on the
// audio thread.
using OnData = std::function<void(const void* data, size_t bytes)>;
// The stream failed (device gone, server lost). Runs on the audio thread.
using OnError = std::function<void()>;
// Fills `frames` frames of interleaved 32-bit floats. Runs on the audio thread.
using Pull = std::function<void(float* out, size_t frames)>;

// A running stream; destroying it stops it, and no callback runs afterwards.
class Stream {
 public:
  virtual ~Stream() = default;
  // The stream's sample rate as the server runs it, 0 when unknown.
  virtual double rate() const = 0;
};

enum class Permission { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

class Backend {
 public:
  virtual ~Backend() = default;

  // Input devices that are not monitors of an output, in the server's order.
  virtual Result<std::vector<Device>> inputs() = 0;
  // The identifier of the default input (an error when there is none, or
  // when the default is only an output's monitor).
  virtual Result<std::string> default_input() = 0;
  virtual Result<Config> input_config(const std::string& id) = 0;
  virtual Result<std::unique_ptr<Stream>> open_input(const std::string& id, const Config& config,
                                                     OnData on_data, OnError on_error) = 0;

  // The identifier of the default output device.
  virtual Result<std::string> default_output() = 0;
  // The format in which an output's sound can be captured (32-bit floats).
  virtual Result<Config> monitor_config(const std::string& output) = 0;
  // Captures what the output plays, as a stream called `name`.
  virtual Result<std::unique_ptr<Stream>> open_monitor(const std::string& output, const Config& config,
                                                       const std::string& name, OnData on_data,
                                                       OnError on_error) = 0;

  // Plays 32-bit float frames pulled from `pull` on the default output.
  virtual Result<std::unique_ptr<Stream>> open_output(uint16_t channels, uint32_t rate, Pull pull) = 0;
  // Drops what the playback streams hold and have not played yet, and
  // returns once the server has.
  virtual void flush_playback() {}

  virtual Permission permission() = 0;
  // Asks the user; blocks until answered. True when granted.
  virtual bool request_permission() = 0;
};

// The process's backend: PulseAudio unless `use` put another in place.
std::shared_ptr<Backend> current();
void use(std::shared_ptr<Backend> backend);

// A PulseAudio backend on the given server ("" for the default one).
std::shared_ptr<Backend> pulse(std::string server = "");

// While held (a call is being recorded), playback stays paused: the computer's
// sound is captured from a monitor, which would also hold our own playback.
// Holding gives the streams silence from then on; what they still hold is
// dropped by flush_playback, which waits for the sound server (off the main
// thread), so a capture begun after it hears none of it.
void hold_playback(bool held);
bool playback_held();
void flush_playback();

}  // namespace audio
