/*
 * The command line of kavro-import. parse turns the arguments either into settings or into
 * finished text with an exit status, and does no output itself. main prints that text, or runs the
 * chosen importer and prints what answer makes of its result. The status is 2 for wrong usage, 1
 * for a failed import and 0 for a finished one.
 */
#include "core/import_command.h"

#include <cstdio>
#include <cstdlib>

#include "core/companion_home.h"
#include "core/import_wispr.h"
#include "core/paths.h"

namespace fs = std::filesystem;

namespace import_command {
namespace {

constexpr const char* USAGE = "Usage: kavro-import [OPTIONS] <SERVICE>";

constexpr const char* HELP =
    "Bring recordings made with another notetaker into the library\n"
    "\n"
    "Usage: kavro-import [OPTIONS] <SERVICE>\n"
    "\n"
    "Arguments:\n"
    "  <SERVICE>  [possible values: wispr, pocket]\n"
    "\n"
    "Options:\n"
    "      --dry-run  List what would be imported, without copying anything\n"
    "      --json     Print the ids put in line and the report as JSON, for the app\n"
    "  -h, --help     Print help\n"
    "\n"
    "The library is KAVRO_LIBRARY when it is set, else the folder data in KAVRO_HOME,\n"
    "else the folder data in the working folder.\n";

// Leaves `arguments` unset, which is how main knows to print and stop. `with_usage` is false for a
// bad service value, where the message already lists the possible ones.
Parsed usage_error(const std::string& message, bool with_usage = true) {
  Parsed p;
  p.status = 2;
  p.err = "error: " + message + "\n\n";
  if (with_usage) p.err += std::string(USAGE) + "\n\n";
  p.err += "For more information, try '--help'.\n";
  return p;
}

// Writes by length, so text holding a NUL is not cut short, and flushes at once to keep the order
// between the two streams.
void print(FILE* f, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), f);
  std::fflush(f);
}

}  // namespace

// Arguments are judged from left to right and the first decisive one wins: "--help --bogus" prints
// the help, while "--bogus --help" is an error.
Parsed parse(const std::vector<std::string>& args) {
  Arguments a;
  std::optional<std::string> service;
  bool options_done = false;
  for (const auto& arg : args) {
    if (!options_done && arg == "--") {
      // Everything after "--" is taken as a value, so "-- --json" makes "--json" the service,
      // which is then refused as unknown.
      options_done = true;
      continue;
    }
    if (!options_done && (arg == "-h" || arg == "--help")) {
      Parsed p;
      p.out = HELP;
      return p;
    }
    if (!options_done && arg == "--dry-run") {
      a.dry_run = true;
    } else if (!options_done && arg == "--json") {
      a.json = true;
    } else if (!options_done && arg.size() > 1 && arg[0] == '-') {
      // "--json=1" is split so that the message can name both the option and its unexpected value.
      // Without "=" the position is npos and substr keeps the whole argument. A lone "-" does not
      // come here; it counts as a service name.
      auto eq = arg.find('=');
      std::string name = arg.substr(0, eq);
      if (eq != std::string::npos && (name == "--json" || name == "--dry-run"))
        return usage_error("unexpected value '" + arg.substr(eq + 1) + "' for '" + name +
                           "' found; no more were expected");
      return usage_error("unexpected argument '" + arg + "' found");
    } else if (!service) {
      service = arg;
    } else {
      return usage_error("unexpected argument '" + arg + "' found");
    }
  }
  if (!service) return usage_error("the following required arguments were not provided:\n  <SERVICE>");
  // The match is exact, capitals included. An empty argument counts as given and fails here as an
  // invalid value, not as a missing one.
  if (*service == "wispr") {
    a.service = Service::Wispr;
  } else if (*service == "pocket") {
    a.service = Service::Pocket;
  } else {
    return usage_error("invalid value '" + *service + "' for '<SERVICE>'\n  [possible values: wispr, pocket]", false);
  }
  Parsed p;
  p.arguments = a;
  return p;
}

std::string escaped_controls(std::string_view line) {
  std::string out;
  for (unsigned char c : line) {
    switch (c) {
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) out += fmt::format("\\u{:04x}", c);
        else out += static_cast<char>(c);
    }
  }
  return out;
}

std::string answer(const Imported& result, bool json) {
  if (json) {
    Json o = Json::object();
    o["imported"] = result.imported;
    o["report"] = result.report;
    // The key appears only when something was left out, so readers of the JSON must allow for its
    // absence.
    if (!result.left_out.empty()) {
      Json& left = o["left_out"] = Json::array();
      for (const LeftOut& l : result.left_out)
        left.push_back({{"id", l.id ? Json(*l.id) : Json(nullptr)}, {"name", l.name}, {"cause", l.cause}});
    }
    // Invalid UTF-8 is replaced because dump would throw on it by default; -1 keeps the object on
    // a single line.
    return o.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
  }
  std::string out;
  // Depends on the report and not on `imported`, so a run that put nothing in line still shows its
  // report lines.
  if (result.report.empty()) {
    out = "Nothing new.\n";
  } else {
    for (const auto& line : result.report) out += escaped_controls(line) + "\n";
  }
  if (!result.imported.empty())
    out += fmt::format("\n{} in line: the app processes them, or `kavro --id <id> <audio>` for each.\n",
                       result.imported.size());
  return out;
}

int main(const std::vector<std::string>& args, const importers::KeyLookup& keychain) {
  Parsed parsed = parse(args);
  if (!parsed.arguments) {
    print(stdout, parsed.out);
    print(stderr, parsed.err);
    return parsed.status;
  }
  const Arguments& a = *parsed.arguments;
  fs::path library = Paths::import_library();
  // The lambda gives TRY a function to return from: a missing key ends up in `result` and is
  // reported below like a failed import.
  Result<Imported> result = [&]() -> Result<Imported> {
    if (a.service == Service::Pocket) {
      // The key is looked up for this service alone, and before any import work, so a dry run
      // needs it too.
      std::string key = TRY(importers::pocket_key(keychain));
      importers::PocketApi api(std::move(key));
      return importers::pocket(library, api, a.dry_run);
    }
    fs::path folder = paths::home() / "Library/Application Support/Wispr Flow";
    auto reference = std::chrono::system_clock::now();
    return importers::wispr(library, folder, a.dry_run, reference);
  }();
  if (!result) {
    // On failure nothing goes to standard output, so a caller reading JSON from there gets no
    // partial answer.
    print(stderr, result.error().full() + "\n");
    return 1;
  }
  print(stdout, answer(*result, a.json));
  return 0;
}

}  // namespace import_command
