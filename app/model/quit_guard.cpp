/*
 * Stops a running recording, then hands the saved file's path to the callback, answering false as
 * soon as either step fails.
 */
#include "app/model/quit_guard.h"

#include <cstdio>

#include <fmt/format.h>

namespace quit_guard {

bool before_quit(Recorder* recorder, const PutInLine& put_in_line) {
  if (!recorder || !recorder->recording()) return true;
  auto saved = recorder->stop();
  if (!saved) {
    std::fputs(fmt::format("Could not save the recording before quitting: {:#}; its side files stay for the next "
                           "start.\n", saved.error()).c_str(), stderr);
    return false;
  }
  if (!put_in_line) return true;  // saved; the next start finds it waiting
  // Runs only after stop() succeeded, so a failure here leaves the audio saved but not in line.
  auto queued = put_in_line(*saved);
  if (!queued) {
    std::fputs(fmt::format("Could not put the recording in line before quitting: {:#}\n", queued.error()).c_str(),
               stderr);
    return false;
  }
  return true;
}

}  // namespace quit_guard
