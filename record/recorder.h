// One call recording at a time: opening both sides, watching them while the
// call runs, and mixing them on stop. Blocking work runs on short threads;
// `tick` (every 66 ms on the main thread) collects them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/error.h"
#include "core/job.h"
#include "record/mic.h"
#include "record/mix.h"
#include "record/side.h"
#include "record/system_sound.h"

enum class RecorderWarning : uint8_t { MicNotRecorded = 0, MacNotRecorded = 1, MicSilent = 2, NoMacSound = 3 };
inline constexpr uint8_t kNoWarning = 255;

struct Recorded {
  std::filesystem::path path;
  std::optional<std::string> missing;
  double duration = 0;
  std::vector<std::string> warnings;  // sides that could not be read
};

struct Reopened {
  enum Which { Mic, System } which = Mic;
  std::unique_ptr<::Mic> mic;
  std::unique_ptr<SystemSound> system;
};

struct Event {
  struct Message {
    std::string text;
  };
  struct Warning {
    uint8_t kind;
  };
  struct StopFailed {
    std::string text;
  };
  using Recorded = ::Recorded;
  std::variant<Message, Warning, StopFailed, Recorded> what;
};

class Session {
 public:
  std::filesystem::path base;
  std::unique_ptr<SystemSound> system;
  std::optional<std::string> choice;
  std::unique_ptr<Mic> mic;
  std::shared_ptr<SideWriter> mic_writer, mac_writer;
  double start = 0;
  double mac_heard = 0;
  double last_tick = 0;
  double mic_active = 0;
  double last_check = 0;
  double last_mic_reopen = 0;
  double last_system_reopen = 0;
  std::optional<Job<Reopened>> reopening;

  // Starts a microphone reopen thread unless a reopen is pending.
  void reopen_mic();
  // The once-a-second check: idles a silent computer side, decides on reopening.
  void check(double now);
};

// Opens a recording in the calls folder: blocking, on the start thread.
Result<std::unique_ptr<Session>> open(const std::filesystem::path& folder, const std::optional<std::string>& choice);

class Recorder {
 public:
  explicit Recorder(std::filesystem::path folder, std::string encoder = mix::kEncoder);
  ~Recorder();
  void start(std::optional<std::string> choice);
  void stop();
  std::vector<Event> tick();

  std::filesystem::path folder;
  std::string encoder;
  std::unique_ptr<Session> session;
  std::optional<Job<Result<std::unique_ptr<Session>>>> starting;
  std::optional<Job<std::expected<Recorded, std::string>>> stopping;
  double mic_level = 0, mac_level = 0;
  uint8_t state = 0;
  uint8_t warning = kNoWarning;
};
