#include "app/queue.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "app/model/prefs.h"
#include "core/json.h"
#include "core/paths.h"

namespace fs = std::filesystem;

namespace queue {

std::size_t folder_count(const fs::path& library) {
  std::error_code ec;
  std::size_t n = 0;
  for (fs::directory_iterator it(library, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code dir_ec;
    if (it->is_directory(dir_ec)) ++n;
  }
  return ec ? 0 : n;
}

fs::path models_folder() {
  const char* models = std::getenv("KAVRO_MODELS");
  if (models && *models) return models;
  auto support = library::support_folder();
  return (support ? *support : fs::path("kavro")) / "models";
}

std::set<std::string> skipped(const Prefs& prefs) {
  std::vector<std::string> texts = json::strings_of(prefs.values, "skippedSources");
  return std::set<std::string>(texts.begin(), texts.end());
}

}  // namespace queue

Queue::Queue(fs::path library, std::size_t folders) : library_(std::move(library)), folders_(folders) {}

Queue::~Queue() { quit(); }

void Queue::quit() {
  if (!locked) return;
  locked = false;
  fs::path lock = library_ / ".queue.lock";
  std::ifstream in(lock);
  if (!in) return;
  std::stringstream text;
  text << in.rdbuf();
  std::string pid = text.str();
  while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
  if (pid == std::to_string(getpid())) {
    std::error_code ec;
    fs::remove(lock, ec);
  }
}
