// Quitting while a call records: the recording is stopped and put in line
// before the program ends, or, when stopping fails, its side files are left
// for the crash recovery of the next start. A quit never loses a recording.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "core/error.h"

namespace quit_guard {

// What the guard needs of the call recorder.
class Recorder {
 public:
  virtual ~Recorder() = default;
  virtual bool recording() const = 0;
  // Stops and saves the running recording; gives the saved audio file.
  virtual Result<std::filesystem::path> stop() = 0;
};

// Puts a saved recording in line for processing.
using PutInLine = std::function<Result<>(const std::filesystem::path&)>;

// Runs before the event loop ends. Errors are printed as one line each
// ("Could not save the recording before quitting: …"); the side files then stay.
// True when nothing was running or the recording is in line.
bool before_quit(Recorder* recorder, const PutInLine& put_in_line);

}  // namespace quit_guard
