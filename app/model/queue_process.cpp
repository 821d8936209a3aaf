#include "app/model/queue_process.h"

#include <signal.h>

#include <cerrno>

#include "app/model/recording.h"

namespace queue {

bool probe(std::int32_t pid, bool eperm) {
  if (pid <= 0) return false;
  if (::kill(pid, 0) == 0) return true;
  return eperm && errno == EPERM;
}

std::optional<std::vector<std::string>> command_line(std::int32_t pid) { return recording::command_line(pid); }

std::optional<std::vector<std::string>> environment(std::int32_t pid) { return recording::proc_strings(pid, "environ"); }

bool runs_pipeline(std::int32_t pid, std::string_view id) { return recording::run_alive(pid, id); }

bool is_pipeline(std::int32_t pid, std::string_view id) {
  if (!probe(pid)) return false;
  auto line = command_line(pid);
  return line && recording::shows_pipeline(*line, id);
}

}  // namespace queue
