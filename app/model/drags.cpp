/*
 * Turns a recording id into prefixed drag text and back, and filters dropped paths down to usable
 * audio files. The name is tested first, and the file system is asked only about paths that pass.
 */
#include "app/model/drags.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

#include "core/strings.h"

namespace fs = std::filesystem;

namespace drags {

namespace {

constexpr std::array<std::string_view, 15> kAudio = {"qta", "m4a", "wav",  "mp3",  "aac",  "caf",  "aif", "mp4",
                                                     "mov", "m4v", "ogg", "aiff", "flac", "opus", "webm"};

}  // namespace

std::string payload(std::string_view id) { return std::string(kPrefix) + std::string(id); }

std::optional<std::string> recording(const std::optional<std::string>& text) {
  if (!text || !text->starts_with(kPrefix)) return std::nullopt;
  return text->substr(kPrefix.size());
}

bool is_audio_name(std::string_view path) {
  fs::path p{std::string(path)};
  std::string name = p.filename().string();
  if (name.empty() || name == "." || name == "..") return false;
  auto dot = name.rfind('.');
  // A dot at position 0 marks a name like ".mp3", which has no stem. Only the part after the last
  // dot counts, so "talk.old.MP3" passes as "mp3".
  if (dot == std::string::npos || dot == 0) return false;
  std::string ext = strings::ascii_lower(std::string_view(name).substr(dot + 1));
  return std::find(kAudio.begin(), kAudio.end(), ext) != kAudio.end();
}

std::vector<std::string> audio(const std::vector<std::string>& paths) {
  std::vector<std::string> out;
  for (const std::string& path : paths) {
    if (path.empty() || path.front() != '/' || !is_audio_name(path)) continue;
    // With the error code, a path that cannot be examined is skipped instead of throwing and
    // losing the rest of the drop.
    std::error_code ec;
    if (!fs::is_regular_file(path, ec) || ::access(path.c_str(), R_OK) != 0) continue;
    out.push_back(path);
  }
  return out;
}

Recording* loaded(std::vector<Recording>& recordings, const std::optional<std::string>& text) {
  auto id = recording(text);
  if (!id) return nullptr;
  // The id is only compared with loaded recordings, so an empty or unknown one ends in null unless
  // a recording has it.
  for (Recording& r : recordings)
    if (r.meta.id == *id) return &r;
  return nullptr;
}

}  // namespace drags
