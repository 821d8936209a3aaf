// The note screen's play head, over one of two sources: `Sound` plays the
// file on the default output, `Silent` is a clock that only pretends.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/error.h"
#include "platform/audio/audio.h"
#include "record/levels.h"

// A file's size and last write time, to see it was written again.
struct FileStamp {
  std::uintmax_t size = 0;
  std::filesystem::file_time_type time{};
  bool operator==(const FileStamp&) const = default;
};
// None when the file cannot be read.
std::optional<FileStamp> stamp_of(const std::filesystem::path& path);

// What a press of Play meets while a call records.
inline constexpr const char* kPlaybackWaits = "Playback waits until the call recording stops.";

class Audio {
 public:
  virtual ~Audio() = default;
  // The reason when it cannot play.
  virtual std::expected<void, std::string> play() = 0;
  virtual void pause() = 0;
  virtual double position() = 0;
  virtual void seek(double t) = 0;
  virtual void set_rate(float r) = 0;
  virtual double duration() = 0;
  virtual bool ended() = 0;
};

using Opener = std::function<std::expected<std::unique_ptr<Audio>, std::string>(const std::filesystem::path&)>;

class Sound final : public Audio {
 public:
  static std::expected<std::unique_ptr<Audio>, std::string> open(const std::filesystem::path& path);
  ~Sound() override;
  std::expected<void, std::string> play() override;
  void pause() override;
  double position() override;
  void seek(double t) override;
  void set_rate(float r) override;
  double duration() override { return duration_; }
  bool ended() override;

  // The playback queue, shared with the output's thread.
  struct Queue {
    std::mutex m;
    std::optional<Wav> wav;
    double at = 0;  // read position, in frames
    float rate = 1;
    bool paused = true;
    bool run_out = false;
    void fill(float* out, size_t frames);
  };

 private:
  std::filesystem::path path_;
  std::shared_ptr<Queue> queue_;
  std::unique_ptr<audio::Stream> output_;
  double duration_ = 0;
  double position_ = 0;
  float rate_ = 1;
};

class Silent final : public Audio {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  static std::expected<std::unique_ptr<Audio>, std::string> open(const std::filesystem::path& path);
  Silent(double duration, Clock clock);
  std::expected<void, std::string> play() override;
  void pause() override;
  double position() override;
  void seek(double t) override;
  void set_rate(float r) override;
  double duration() override { return duration_; }
  bool ended() override { return position() >= duration_; }

 private:
  double elapsed();
  Clock clock_;
  std::optional<std::chrono::steady_clock::time_point> started_;
  double duration_ = 0;
  double offset_ = 0;
  float rate_ = 1;
};

class Player {
 public:
  explicit Player(Opener open);
  void seek(bool resume, double t);
  // Plays from the play head; when the audio cannot play, `playing` stays
  // false and `play_failed` says why.
  void play();
  bool tick();
  void unload();
  void load(const levels::Shown& recording);
  // The recording's turns when they come in after it was loaded.
  void take_turns(const levels::Shown& recording);

  std::optional<int64_t> current;
  std::vector<library::Turn> turns;
  std::optional<std::filesystem::path> audio_path;
  std::optional<FileStamp> audio_stamp;
  std::optional<std::string> recording;
  // Why the recording's audio did not open, and why the last play did not start.
  std::optional<std::string> error;
  std::optional<std::string> play_failed;
  Opener open;
  std::unique_ptr<Audio> audio;
  double clock = 0;
  double length = 0;
  float rate = 1;
  bool playing = false;
  bool engaged = false;

 private:
  void find_turn(double t);
};
