// Turning a call's two side files into one AAC file, the message about what
// a recording lacks, and finishing recordings that a crash left unmixed.
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/strings.h"
#include "core/error.h"

namespace mix {

// The encoder run on the mixed WAV.
inline constexpr const char* kEncoder = "/usr/bin/ffmpeg";

// base's text, ".", and the extension.
std::filesystem::path with(const std::filesystem::path& base, const std::string& extension);

struct Mixed {
  double duration = 0;                // seconds
  std::vector<std::string> warnings;  // sides that exist but could not be read
};

// Adds the side files into one 16-bit mono WAV at `output`.
Result<Mixed> mix(const std::vector<std::filesystem::path>& sides, const std::filesystem::path& output);

struct Finished {
  std::filesystem::path path;  // base.m4a
  double duration = 0;
  std::vector<std::string> warnings;
};

// Mixes base.mic.wav and base.mac.wav and encodes the mix to base.m4a.
Result<Finished> finish(const std::filesystem::path& base, const std::string& encoder = kEncoder);

// The message for the user about missing stretches, or none.
std::optional<std::string> missing(double mic_missing, double mac_missing, double duration);

// The one clock text of every screen.
using strings::clock_text;

struct Recovered {
  std::vector<std::pair<std::filesystem::path, double>> done;  // (.m4a, duration), in base order
  std::vector<std::string> warnings;                            // also printed on the error stream
};

// Finishes every recording in the calls folder with a side file but no .m4a.
Recovered recover(const std::filesystem::path& folder, const std::string& encoder = kEncoder);
// The same, and also takes each finished .m4a beside side files whose path
// (as meta::resolved gives it) is not among `queued`, the source paths of the
// library's recordings: a call whose queueing failed goes in line again, and
// one already queued never does.
Recovered recover(const std::filesystem::path& folder, const std::set<std::string>& queued,
                  const std::string& encoder = kEncoder);

}  // namespace mix
