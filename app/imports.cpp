/*
 * Runs kavro-import as a child process and turns its JSON answer into an Outcome. Importers::run
 * resolves the program and the key on the calling thread, then starts a thread that makes the
 * blocking call and raises a flag once the outcome is written. Importers::tick starts the
 * automatic runs, joins the flagged threads and moves their outcomes into the outcomes map. A
 * source stays in the running map until tick collects it, so until then another run of that source
 * does not start.
 */
#include "app/imports.h"

#include <sys/stat.h>

#include <fmt/format.h>

#include "app/model/prefs.h"
#include "app/queue.h"
#include "core/json.h"
#include "core/paths.h"
#include "core/process.h"
#include "core/strings.h"
#include "core/unicode.h"
#include "app/keychain.h"

namespace fs = std::filesystem;

namespace importers {

std::string_view word(Source s) { return s == Source::Wispr ? "wispr" : "pocket"; }
std::string_view display_name(Source s) { return s == Source::Wispr ? "Wispr Notetaker" : "Pocket"; }

std::optional<Source> from_word(std::string_view w) {
  for (Source s : kSources)
    if (word(s) == w) return s;
  return std::nullopt;
}

// All or nothing: one missing array or one element of the wrong type discards the whole answer.
// {"imported":["a"],"report":[]} is accepted with left_out empty, while {"imported":["a"]} is
// refused because "report" is absent.
std::optional<Answer> read_answer(std::string_view text) {
  auto parsed = json::parse(strings::trim(text));
  if (!parsed || !parsed->is_object()) return std::nullopt;
  Answer a;
  for (auto [key, into] : {std::pair{"imported", &a.imported}, std::pair{"report", &a.report}}) {
    auto it = parsed->find(key);
    if (it == parsed->end() || !it->is_array()) return std::nullopt;
    for (const auto& v : *it) {
      if (!v.is_string()) return std::nullopt;
      into->push_back(v.get<std::string>());
    }
  }
  if (auto it = parsed->find("left_out"); it != parsed->end()) {
    if (!it->is_array()) return std::nullopt;
    for (const auto& v : *it) {
      const Json* id = json::member(v, "id");
      const Json* name = json::member(v, "name");
      const Json* cause = json::member(v, "cause");
      // The "id" key must be there even when it is null: null becomes an empty optional, an absent
      // key refuses the answer.
      if (!id || !(id->is_string() || id->is_null()) || !name || !name->is_string() || !cause || !cause->is_string())
        return std::nullopt;
      a.left_out.push_back({id->is_string() ? std::optional(id->get<std::string>()) : std::nullopt,
                            name->get<std::string>(), cause->get<std::string>()});
    }
  }
  return a;
}

bool is_available() {
  fs::path home = paths::home();
  if (home.empty()) return false;
  struct stat st;
  fs::path db = home / "Library/Application Support/Wispr Flow/flow.sqlite";
  return ::stat(db.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

Outcome run(const fs::path& library, const std::optional<fs::path>& program, Source source,
            const std::optional<std::string>& key) {
  fs::path home = library::home_of(library);
  Outcome o;
  o.at = moment::now();
  if (!program) {
    o.error = "This copy of kavro has no kavro-import to run.";
    return o;
  }
  process::Command c(program->string(), {std::string(word(source)), "--json"});
  c.cwd = home.string();
  c.set = {{"KAVRO_HOME", home.string()}, {"KAVRO_LIBRARY", library.string()}};
  // The key travels only in the child's environment.
  if (source == Source::Pocket) c.set.push_back({"KAVRO_POCKET_KEY", key.value_or("")});
  c.in = process::Stdio::Null;
  c.out = c.err = process::Stdio::Pipe;
  auto ran = process::run(c);
  if (!ran) {
    o.error = fmt::format("Could not run {}: {}", program->string(), ran.error());
    return o;
  }
  std::string out = unicode::to_valid_utf8(ran->out), err = unicode::to_valid_utf8(ran->err);
  auto answer = read_answer(out);
  // A successful exit is not enough: output that does not read as an answer fails the run too, and
  // with no last line from stderr the message then ends with "code 0".
  if (!ran->status.success() || !answer) {
    std::string status = ran->status.signal ? "no code" : fmt::format("code {}", ran->status.code);
    o.error = queue::last_line(err).value_or(
        fmt::format("The import from {} ended with {}.", display_name(source), status));
    return o;
  }
  o.imported = std::move(answer->imported);
  o.report = std::move(answer->report);
  o.left_out = std::move(answer->left_out);
  return o;
}

}  // namespace importers

std::optional<std::string> Importers::pocket_key() const {
  return keychain::key(keys ? *keys : keychain::Place{}, keychain::Key::Pocket);
}

bool Importers::pocket_key_stored() const {
  if (!key_stored_) key_stored_ = pocket_key().has_value();
  return *key_stored_;
}

void Importers::run(importers::Source source, const fs::path& library) {
  if (running.contains(source)) return;
  fs::path home = library::home_of(library);
  std::optional<fs::path> program;
  if (find_program) {
    program = find_program(home);
  } else if (auto exe = paths::self_executable()) {
    program = queue::tool("kavro-import", *exe, home);
  }
  std::optional<std::string> key;
  if (source == importers::Source::Pocket) key = pocket_key();
  Running r;
  r.ended = std::make_shared<std::atomic<bool>>(false);
  r.outcome = std::make_shared<importers::Outcome>();
  // The thread and the map entry share the flag and the outcome, so what the thread writes to
  // stays alive even if the entry goes first.
  r.thread.thread = std::thread([library, program, source, key, ended = r.ended, outcome = r.outcome] {
    // An exception leaving a std::thread's function would end the whole program, so it becomes a
    // failed outcome instead.
    try {
      *outcome = importers::run(library, program, source, key);
    } catch (...) {
      *outcome = importers::Outcome{};
      outcome->error = "The import stopped unexpectedly.";
      outcome->at = moment::now();
    }
    // Stored last: tick reads the outcome only after it sees this flag, so no write to the outcome
    // may follow.
    ended->store(true);
  });
  running.emplace(source, std::move(r));
}

Importers::Ticked Importers::tick(const fs::path& library, const Prefs& prefs, Clock::time_point now) {
  if (!next_auto || now >= *next_auto) {
    // Counted from this tick, not from the time the pass was due: due at 900 s but ticked at 905
    // s, the next comes at 1805 s.
    next_auto = now + std::chrono::seconds(900);
    if (prefs.auto_import_wispr && importers::is_available()) run(importers::Source::Wispr, library);
    if (prefs.auto_import_pocket) {
      // Asks the store afresh, which also renews the answer pocket_key_stored keeps.
      key_stored_ = pocket_key().has_value();
      if (*key_stored_) run(importers::Source::Pocket, library);
    }
  }
  Ticked t;
  for (auto it = running.begin(); it != running.end();) {
    if (!it->second.ended->load()) {
      ++it;
      continue;
    }
    it->second.thread.thread.join();
    importers::Outcome o = std::move(*it->second.outcome);
    t.ended = true;
    t.ids.insert(t.ids.end(), o.imported.begin(), o.imported.end());
    outcomes[it->first] = std::move(o);
    it = running.erase(it);
  }
  return t;
}
