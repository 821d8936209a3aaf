// One call recording at a time: opening both sides, watching them while the
// call runs, and mixing them on stop. Blocking work runs on short threads;
// `tick` (every 66 ms on the main thread) collects them.
#pragma once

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
#include "record/recorder_state.h"
#include "record/side.h"
#include "record/system_sound.h"

namespace record {

// Levels are the side writers' (0 at -50 dB and below, 1 at full scale);
// times are seconds on the recording clock.
//
// The computer's side counts as heard above this level.
inline constexpr double kHeardLevel = 0.15;
// The microphone counts as the user talking above this level.
inline constexpr double kTalkingLevel = 0.3;
// NoMacSound: the computer unheard this long while the user talked at
// least kTalkingFor of it.
inline constexpr double kUnheardFor = 60;
inline constexpr double kTalkingFor = 5;
// MicNotRecorded and MacNotRecorded: a side that delivered nothing this
// long; MicSilent: a microphone that delivered only silence this long.
inline constexpr double kWarnAfter = 6;
// A side that delivered nothing this long (or lost its device) is reopened,
// at most once every kReopenEvery per side.
inline constexpr double kReopenAfter = 2;
inline constexpr double kReopenEvery = 3;
// The devices are checked this often.
inline constexpr double kCheckEvery = 1;
// A computer side that sends nothing this long on an unchanged output is
// playing nothing, and is padded with silence up to kIdleLag before now.
inline constexpr double kIdleAfter = 1;
inline constexpr double kIdleLag = 0.1;

struct Recorded {
  std::filesystem::path path;
  std::optional<std::string> missing;
  double duration = 0;
  std::vector<std::string> warnings;  // sides that could not be read
};

struct Event {
  struct Message {
    std::string text;
  };
  struct Warning {
    RecorderWarning kind;
  };
  struct StopFailed {
    std::string text;
  };
  using Recorded = record::Recorded;
  std::variant<Message, Warning, StopFailed, Recorded> what;
};

// The two sides of a call.
enum class Side : uint8_t { Mic, Mac };

// A capture reopened on its own thread, for one side.
struct Reopened {
  Side side = Side::Mic;
  std::unique_ptr<::Mic> mic;
  std::unique_ptr<SystemSound> system;
};

class Session;

// Opens a recording in the calls folder: blocking, on the start thread.
Result<std::unique_ptr<Session>> open(const std::filesystem::path& folder, const std::optional<std::string>& choice);

// The open side files and captures of one call. Only the main thread
// touches it, except the stop thread, which owns it once stopped.
class Session {
 public:
  const std::filesystem::path& base() const { return base_; }
  // The microphone and the output captured; none while one is reopened.
  std::optional<std::string> mic_id() const;
  std::optional<std::string> output() const;
  SideWriter& side(Side s) { return *(s == Side::Mic ? mic_writer_ : mac_writer_); }
  bool reopening() const { return reopening_.has_value(); }
  // The microphone asked for (none: the default input) and when the call
  // started on the recording clock.
  const std::optional<std::string>& choice() const { return choice_; }
  double start() const { return start_; }
  // Moves the call to another microphone at once, unless a reopen is
  // pending (the once-a-second check then notices the difference).
  void choose_mic(std::optional<std::string> choice, double now);
  // Waits for a pending reopen; the next tick collects it.
  void wait_for_reopen() const;

 private:
  friend Result<std::unique_ptr<Session>> open(const std::filesystem::path&, const std::optional<std::string>&);
  friend class Recorder;

  struct Watch {
    double mic_level = 0, mac_level = 0;
    std::optional<RecorderWarning> warning;
  };

  Session() = default;
  // Levels, a finished reopen, the once-a-second check and the warning due now.
  Watch watch(double now);
  // The once-a-second check: idles a silent computer side, decides on reopening.
  void check(double now);
  // Closes a side's capture and opens a new one on a thread, unless a reopen is pending.
  void reopen(Side s, double now);
  // On the stop thread: closes everything and mixes the sides.
  std::expected<Recorded, std::string> finish(const std::string& encoder);

  std::filesystem::path base_;
  std::optional<std::string> choice_;
  std::unique_ptr<Mic> mic_;
  std::unique_ptr<SystemSound> system_;
  std::shared_ptr<SideWriter> mic_writer_, mac_writer_;
  double start_ = 0;
  double mac_heard_ = 0;
  double last_tick_ = 0;
  double mic_active_ = 0;
  double last_check_ = 0;
  double last_mic_reopen_ = 0;
  double last_system_reopen_ = 0;
  std::optional<Job<Reopened>> reopening_;
};

class Recorder {
 public:
  explicit Recorder(std::filesystem::path folder, std::string encoder = mix::kEncoder);
  ~Recorder();
  void start(std::optional<std::string> choice);
  void stop();
  std::vector<Event> tick();

  RecorderState state() const { return state_; }
  std::optional<RecorderWarning> warning() const { return warning_; }
  double mic_level() const { return mic_level_; }
  double mac_level() const { return mac_level_; }
  // The call being recorded, or null.
  Session* session() { return session_.get(); }
  const Session* session() const { return session_.get(); }

 private:
  std::filesystem::path folder_;
  std::string encoder_;
  std::unique_ptr<Session> session_;
  std::optional<Job<Result<std::unique_ptr<Session>>>> starting_;
  std::optional<Job<std::expected<Recorded, std::string>>> stopping_;
  double mic_level_ = 0, mac_level_ = 0;
  RecorderState state_ = RecorderState::Idle;
  std::optional<RecorderWarning> warning_;
};

}  // namespace record
