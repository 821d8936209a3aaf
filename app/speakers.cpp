/*
 * Turns a recording's speakers and turns into display rows, merges name changes into its
 * speakers.json, and runs the kavro program to render recordings again. The functions share no
 * state: rows works only on what it is given, save reads the file afresh on each call before
 * replacing it, and render starts a child process and waits for it. A caller of render is
 * therefore blocked until the child ends or the time limit passes.
 */
#include "app/speakers.h"

#include <unistd.h>

#include <cmath>

#include <fmt/format.h>

#include "app/model/redo.h"
#include "app/queue.h"
#include "core/files.h"
#include "core/paths.h"
#include "core/process.h"
#include "core/unicode.h"
#include "core/state_file.h"

namespace fs = std::filesystem;

namespace speakers {

std::vector<Row> rows(const std::vector<Speaker>& speakers, const std::vector<library::Turn>* turns) {
  std::vector<Row> out;
  for (const Speaker& s : speakers) {
    Row row;
    double seconds = 0;
    std::size_t count = 0;
    const library::Turn* longest = nullptr;
    if (turns)
      for (const auto& t : *turns) {
        if (t.speaker != s.label) continue;
        ++count;
        seconds += t.end - t.start;
        // The comparison is strict, so the earliest of several equally long turns in the list is
        // kept.
        if (!longest || t.end - t.start > longest->end - longest->start) longest = &t;
      }
    // Rounded to the nearest minute and never below 1: 100 s shows as 2 min, and 20 s rounds to 0
    // and is raised to 1.
    long minutes = std::lround(seconds / 60);
    if (minutes < 1) minutes = 1;
    row.detail = fmt::format("{} min talking · {} turn{}", minutes, count, count == 1 ? "" : "s");
    if (longest) row.longest = std::pair(longest->start, longest->end);
    bool named = s.name && !s.name->empty();
    // The owner is tested first, so the user's own row stays in group 0 whether or not it also
    // counts as settled.
    if (s.is_owner) {
      row.status = s.source && *s.source == "voice" ? "you, by voice" : "you";
      row.group = 0;
    } else if (reprocess::settled(s)) {
      row.status = s.confirmed ? "confirmed" : "sure";
      row.group = 1;
    } else {
      row.status = named ? "unsure" : "unknown";
      row.group = 2;
    }
    // An explicit sure value decides, even when it is false; confirmation, voice and high
    // confidence count only when there is none.
    row.certain = s.sure ? *s.sure
                         : (s.confirmed || (s.source && *s.source == "voice") || (s.confidence && *s.confidence == "high"));
    row.label = s.label;
    row.name = s.name ? *s.name : std::string();
    row.evidence = s.evidence ? *s.evidence : std::string();
    out.push_back(std::move(row));
  }
  return out;
}

Result<> save(const fs::path& folder, const std::vector<Change>& changes) {
  fs::path path = folder / "speakers.json";
  // A file that exists but does not read is never written over as if empty.
  auto existing = files::read_optional<Json>(path);
  if (!existing) return std::move(existing.error()).context("writing {}", path.string());
  Json doc = existing->value_or(Json::object());
  if (!doc.is_object()) return Error("it does not hold a JSON object").context("writing {}", path.string());
  for (const auto& [label, name] : changes) {
    // Indexing adds a missing label as null, which becomes an object on the next line. An entry
    // that is already an object keeps its other fields, and if a label comes twice the later
    // change wins.
    Json& entry = doc[label];
    if (!entry.is_object()) entry = Json::object();
    if (name) {
      entry["name"] = *name;
      entry["confidence"] = "high";
      entry["confirmed"] = true;
      entry["evidence"] = "confirmé dans l'app";
    } else {
      // Clearing a name writes null instead of removing the key, and takes back the confirmation
      // with it.
      entry["name"] = nullptr;
      entry["confidence"] = "low";
      entry["confirmed"] = false;
      entry["evidence"] = "nom retiré dans l'app";
    }
  }
  std::string text = state_file::render(doc);
  std::string escaped;
  escaped.reserve(text.size());
  // JSON has slashes only inside strings, where "\/" means the same as "/", so the whole text can
  // be escaped without parsing it.
  for (char c : text) {
    if (c == '/') escaped += '\\';
    escaped += c;
  }
  return state_file::replace(path, escaped).context("writing {}", path.string());
}

Result<> render(const fs::path& library, const std::vector<std::string>& ids) {
  if (ids.empty()) return {};
  auto self = paths::self_executable();
  if (!self) return Error("cannot read /proc/self/exe").context("finding the app's own folder");
  return render(library, ids, *self);
}

Result<> render(const fs::path& library, const std::vector<std::string>& ids, const fs::path& exe,
                std::chrono::milliseconds limit) {
  // Without ids, "--id" would be passed with nothing after it, so no process is started.
  if (ids.empty()) return {};
  fs::path program = exe.parent_path() / "kavro";
  fs::path home = library::home_of(library);
  process::Command cmd(program.string(), {"--render", "--id"});
  for (const auto& id : ids) cmd.args.push_back(id);
  cmd.set.emplace_back("KAVRO_HOME", home.string());
  cmd.set.emplace_back("KAVRO_LIBRARY", library.string());
  cmd.cwd = home.string();
  cmd.in = process::Stdio::Null;
  cmd.out = process::Stdio::Pipe;
  cmd.err = process::Stdio::Pipe;
  cmd.own_group = true;
  auto out = process::run(cmd, {}, limit);
  if (!out) return std::move(out.error()).context("running {}", program.string());
  if (out->timed_out) return Error("Rendering failed.");
  if (!out->status.success()) {
    // The last line of the child's error output becomes the message, made valid UTF-8 first; where
    // there is none, the general text stands in.
    auto last = queue::last_line(unicode::to_valid_utf8(out->err));
    return Error(last ? *last : std::string("Rendering failed."));
  }
  return {};
}

}  // namespace speakers
