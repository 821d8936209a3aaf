// Drag and drop decisions of the main window: the plain text that carries a
// recording between the list and the sidebar, and which dropped files are
// audio files the program takes in.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/recording.h"

namespace drags {

inline constexpr std::string_view kPrefix = "kavro-recording:";

// The drag text of a recording row.
std::string payload(std::string_view id);

// The identifier carried by a drag text: present when the text starts with
// the prefix (the rest, possibly empty); none without text.
std::optional<std::string> recording(const std::optional<std::string>& text);

// True when the file name has an audio extension (case ignored; a name that
// is only a dot and an extension, or a path without a file name, is not).
bool is_audio_name(std::string_view path);

// The dropped paths that are audio files the program can take in, in their
// order: an absolute local path to a readable regular file with an audio
// extension. Anything else (empty entries for non-local addresses, folders,
// missing or unreadable files) is left out.
std::vector<std::string> audio(const std::vector<std::string>& paths);

// The loaded recording a drag text names; none when the text carries no
// identifier or no loaded recording has it. Never builds a path from it.
Recording* loaded(std::vector<Recording>& recordings, const std::optional<std::string>& text);

}  // namespace drags
