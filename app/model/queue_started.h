// The run the queue started on a library, as every copy on that library
// sees it from its launch: .queue.run in the library names the recording,
// the copy that launched it, and once it is started the command's pid and
// start time. The command writes meta.json only when it gets to it (a real
// one loads for seconds first), so a copy that takes the queue over learns
// of a run from this file, never from meta.json alone.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/error.h"

namespace queue {

struct Started {
  std::string id;
  std::int32_t by = 0;                 // the copy that launched it
  std::optional<std::int32_t> pid;     // the command, once started
  std::optional<std::uint64_t> since;  // its start time, in ticks since boot
};

// The process's start time in ticks since boot; none when it is gone or
// ended (a zombie).
std::optional<std::uint64_t> start_time(std::int32_t pid);

// Written by the copy that launches, before the command starts (no pid)
// and again right after (its pid and start time).
Result<> note_started(const std::filesystem::path& library, const Started& run);
// The run the file names while it still lives: its command under that pid
// with that start time; or, for one caught between the two writes, the
// launching copy alive, or else a process on this library whose command
// line runs that recording (then its pid is filled in). None otherwise.
std::optional<Started> live_run(const std::filesystem::path& library);
// Removes the file when it names the recording.
void forget_started(const std::filesystem::path& library, const std::string& id);

}  // namespace queue
