// A recording's loudness levels and the layout of its level strip, and the
// reader of the converted audio (16-bit WAV) that the player shares.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/transcript.h"

// One WAV file of 16-bit samples, mapped into memory.
class Wav {
 public:
  static std::optional<Wav> open(const std::filesystem::path& path);
  const int16_t* samples() const;       // interleaved
  uint64_t sample_bytes() const { return end_ - start_; }
  uint64_t frames() const { return sample_bytes() / (2ull * channels); }
  double duration() const { return static_cast<double>(frames()) / rate; }
  uint16_t channels = 1;
  uint32_t rate = 1;

 private:
  struct Map;
  std::shared_ptr<Map> map_;
  uint64_t start_ = 0, end_ = 0;
};

namespace levels {

// What the player and the strip need of a recording.
struct Shown {
  std::string id;
  std::filesystem::path folder;
  std::optional<double> duration;       // from meta.json
  std::optional<std::vector<library::Turn>> turns;  // none without a transcript
  std::vector<Speaker> speakers;                   // as Recording::speakers gives them
};

struct Lane {
  std::string name;
  bool own = false;
};

struct LaneBar {
  float x = 0, y = 0, width = 0, level = 0;
  int32_t lane = 0;
  bool operator==(const LaneBar&) const = default;
};

struct Strip {
  std::vector<Lane> lanes;
  std::vector<LaneBar> bars;
  float thickness = 6;
};

// The recording's levels: levels.json when it is not older than audio.wav,
// else 1000 values computed from audio.wav; none without usable audio.
std::optional<std::vector<float>> load(const std::filesystem::path& folder);
// The levels computed from one WAV.
std::optional<std::vector<float>> compute(const Wav& wav);
Strip strip(const Shown& recording, const std::optional<std::vector<float>>& levels, double length, double width);

}  // namespace levels
