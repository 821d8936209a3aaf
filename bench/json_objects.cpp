// Reading a 300,000-member object through each reader that meets one
// (corrections.json, dictionary-ignored.json, settings.json, meta.json, the
// earlier program's property list, a `claude` stream-json line, YAML),
// against the same bytes as a list. Prints both times and their ratio.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <unistd.h>

#include <fmt/format.h>

#include "app/model/flagged.h"
#include "app/model/prefs.h"
#include "app/model/recording.h"
#include "bench/cpu_time.h"
#include "core/json.h"
#include "core/library_index.h"
#include "core/plist.h"
#include "core/yaml_json.h"

namespace fs = std::filesystem;

namespace {

// Large enough for a cost that grows with the square to stand out: a reader that compared each new
// key with all earlier ones would make about 45 billion comparisons.
constexpr int kMembers = 300'000;

// {"k0": 0, ...} and the same bytes as a list: ["k0", 0, ...].
std::string object_text() {
  std::string s = "{";
  for (int i = 0; i < kMembers; ++i) s += fmt::format("{}\"k{}\": {}", i ? ", " : "", i, i);
  return s + "}";
}
std::string as_list(std::string s) {
  // One character for one, so the length stays the same. This works because the keys and numbers
  // hold none of the three characters: {"k0": 0} becomes ["k0", 0], with twice as many elements as
  // members.
  for (char& c : s) c = c == '{' ? '[' : c == '}' ? ']' : c == ':' ? ',' : c;
  return s;
}
// The array form is 6 bytes longer for each pair, string tags being longer than key tags.
std::string plist_text(bool dict) {
  std::string s = dict ? "<plist><dict>" : "<plist><array>";
  for (int i = 0; i < kMembers; ++i)
    s += dict ? fmt::format("<key>k{}</key><integer>{}</integer>", i, i)
              : fmt::format("<string>k{}</string><integer>{}</integer>", i, i);
  return s + (dict ? "</dict></plist>" : "</array></plist>");
}
std::string yaml_text(bool map) {
  std::string s;
  for (int i = 0; i < kMembers; ++i) s += map ? fmt::format("k{}: {}\n", i, i) : fmt::format("- k{}\n- {}\n", i, i);
  return s;
}

void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Keeps the least of three runs, since disturbance only adds time. Only the calling thread's CPU
// is counted, so waiting for the disk is not.
double timed(const std::function<void()>& read) {
  double best = 1e9;
  for (int run = 0; run < 3; ++run) {
    double t0 = bench::thread_cpu();
    read();
    best = std::min(best, bench::thread_cpu() - t0);
  }
  return best;
}

// The setup runs once for each form, outside the timing, and the three runs share what it made. A
// ratio near 1 means members cost no more than list elements; 120 ms against 100 ms prints 1.20.
void row(const char* name, const std::function<void(bool)>& setup, const std::function<void()>& read) {
  setup(true);
  double object = timed(read);
  setup(false);
  double list = timed(read);
  std::printf("%-26s object %8.1f ms   list %8.1f ms   ratio %5.2f\n", name, object * 1e3, list * 1e3,
              object / list);
}

}  // namespace

int main() {
  fs::path root = fs::temp_directory_path() / fmt::format("kavro-bench-json-{}", ::getpid());
  fs::path library = root / "library";
  fs::path rec = library / "2027-01-01-1000-call";
  fs::create_directories(rec);
  // The meta.json row below overwrites this small file, so that row has to stay after the one that
  // loads the recording.
  write(rec / "meta.json", R"({"id": "2027-01-01-1000-call", "status": "done"})");
  const std::string object = object_text(), list = as_list(object);
  std::printf("%d members, %.1f MB\n", kMembers, object.size() / 1e6);

  row("corrections.json (load)", [&](bool o) { write(rec / "corrections.json", o ? object : list); },
      [&] { (void)Recording::load(rec); });
  // Removed so that the later row on this folder has one big file in it, its meta.json.
  fs::remove(rec / "corrections.json");
  row("dictionary-ignored.json", [&](bool o) { write(library / "dictionary-ignored.json", o ? object : list); },
      [&] { (void)dictionary::ignored_terms(library); });
  ::setenv("KAVRO_PREFS", (root / "settings.json").c_str(), 1);
  row("settings.json", [&](bool o) { write(root / "settings.json", o ? object : list); },
      [&] { (void)Prefs::load(); });
  row("meta.json (kavro-mcp)", [&](bool o) { write(rec / "meta.json", o ? object : list); },
      [&] { (void)library::card(rec); });
  // Filled by the setup and parsed by the reader, both through references, so no file is read in
  // this row.
  std::string xml;
  row("property list", [&](bool o) { xml = plist_text(o); },
      [&] {
        auto v = plist::parse(xml);
        // If the parse gives nothing, the conversion is skipped and the row times the parse alone.
        if (v) (void)prefs::json(*v);
      });
  std::string line;
  row("stream-json line", [&](bool o) { line = o ? object : list; }, [&] { (void)json::parse(line); });
  std::string yaml;
  row("YAML", [&](bool o) { yaml = yaml_text(o); }, [&] { (void)yaml_json::parse(yaml); });
  fs::remove_all(root);
}
