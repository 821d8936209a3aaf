// Import runs: kavro-import started on a thread of its own per source, its
// one-line JSON answer read into an outcome, and the automatic pass every
// 900 s for the sources the preferences turn on.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/model/model_store.h"
#include "core/moment.h"

struct Prefs;
namespace keychain {
struct Place;
}

namespace importers {

enum class Source { Wispr, Pocket };
inline constexpr Source kSources[] = {Source::Wispr, Source::Pocket};

// "wispr" or "pocket".
std::string_view word(Source s);
// "Wispr Notetaker" or "Pocket".
std::string_view display_name(Source s);
std::optional<Source> from_word(std::string_view word);

// A recording the importer left out of a run that otherwise went in.
struct LeftOut {
  std::optional<std::string> id;  // the service's identifier, when it read
  std::string name, cause;
};

struct Outcome {
  std::vector<std::string> imported;  // ids put in line
  std::vector<std::string> report;
  std::vector<LeftOut> left_out;
  std::optional<std::string> error;   // why the run failed
  moment::Local at;                   // when its thread started
};

// The importer's answer: a JSON object with the string arrays "imported"
// and "report", and, when it left recordings out, "left_out": objects with
// the texts "name" and "cause" and "id" (a text or null). Nothing but
// white space around it.
struct Answer {
  std::vector<std::string> imported, report;
  std::vector<LeftOut> left_out;
};
std::optional<Answer> read_answer(std::string_view text);

// The Wispr Flow database is on this computer.
bool is_available();

// The account under which the Pocket key is kept.
inline constexpr std::string_view kPocketAccount = "pocket-api-key";

// One run to its end: the program with the source's word and "--json" in
// the library's parent folder, KAVRO_HOME set to it and KAVRO_LIBRARY to the
// library itself (what the importer writes into, whatever its name); for
// Pocket, KAVRO_POCKET_KEY (only there).
Outcome run(const std::filesystem::path& library, const std::optional<std::filesystem::path>& program, Source source,
            const std::optional<std::string>& pocket_key);

}  // namespace importers

struct Importers {
  using Clock = std::chrono::steady_clock;

  struct Running {
    models::Detached thread;
    std::shared_ptr<std::atomic<bool>> ended;
    std::shared_ptr<importers::Outcome> outcome;
  };
  std::map<importers::Source, Running> running;
  std::map<importers::Source, importers::Outcome> outcomes;
  std::optional<Clock::time_point> next_auto;

  // Finds kavro-import for a home folder: beside the executable, else the
  // companions' usual places. Tests put a stand-in here.
  std::function<std::optional<std::filesystem::path>(const std::filesystem::path& home)> find_program;
  // Where the Pocket key is kept (the Controller's keys); the session's
  // store when none.
  const keychain::Place* keys = nullptr;

  bool is_running(importers::Source s) const { return running.contains(s); }

  // Starts one import of the source unless one runs (or ended uncollected).
  void run(importers::Source source, const std::filesystem::path& library);

  struct Ticked {
    bool ended = false;
    std::vector<std::string> ids;
  };
  // Once per heartbeat: the automatic pass when due, then the ended runs
  // collected without waiting.
  Ticked tick(const std::filesystem::path& library, const Prefs& prefs, Clock::time_point now = Clock::now());

  std::optional<std::string> pocket_key() const;
  // Whether a Pocket key is stored, asked once and again at each automatic
  // pass, so the menus do not reach the secret store at every redraw.
  bool pocket_key_stored() const;
  // Whether the secret store was asked (and the answer is kept).
  bool pocket_key_asked() const { return key_stored_.has_value(); }
  // The Pocket key was saved or removed: asked again at the next use.
  void pocket_key_changed() { key_stored_.reset(); }

 private:
  mutable std::optional<bool> key_stored_;
};
