// The windowed program's preferences, kept in settings.json: the raw ordered
// map of every key (unknown ones too, written back untouched) plus typed
// fields worked out from it after every change.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/json.h"
#include "core/plist.h"

namespace platform {
class Defaults;
}

// The defaults domain of the earlier program.
inline constexpr std::string_view kEarlierDomain = "me.dravi.kavro";

struct Prefs {
  // Every key of the file, in the order read or first inserted.
  Json values = Json::object();

  // Typed fields, derived from values by from_values.
  std::map<std::string, std::string> folder_icons;  // folderIcons
  double sidebar_width = 210;                       // sidebarWidth, 170..320
  double list_width = 340;                          // listWidth, 260..520
  double note_split = 0.5;                          // noteSplit, 0.3..0.7
  std::vector<std::string> folders;                 // folders
  std::vector<std::string> folder_order;            // folderOrder
  double dictionary_list_width = 340;               // dictionaryListWidth, 260..520
  std::string model = "sonnet";                     // model
  std::string note_language = "auto";               // noteLanguage
  bool claude_api = false;                          // claudeConnection == "api"
  std::uint64_t min_minutes = 0;                    // minMinutes
  bool queue_paused = false;                        // queuePaused
  bool auto_process = true;                         // autoProcess
  bool notify = true;                               // notify
  std::optional<std::string> library_path;          // libraryPath
  std::string uv_path;                              // uvPath
  bool auto_import_wispr = false;                   // autoImport.wispr
  bool auto_import_pocket = false;                  // autoImport.pocket
  std::string my_emails;                            // myEmails
  std::optional<std::string> auto_since;            // autoSince
  bool auto_checks = true;                          // SUEnableAutomaticChecks
  bool auto_update = false;                         // SUAutomaticallyUpdate

  // Reads settings.json (or, without one, takes over the earlier program's
  // preferences and saves them). Never fails.
  static Prefs load();
  static Prefs load(const platform::Defaults& earlier);

  // KAVRO_PREFS when set and not empty, else settings.json in the home
  // folder; none when no home folder is known.
  static std::optional<std::filesystem::path> file();

  // Takes the map over and works out every typed field.
  static Prefs from_values(Json values);

  // The earlier program's preferences as a raw map, or none.
  static std::optional<Json> earlier_values();
  static std::optional<Json> earlier_values(const platform::Defaults& earlier);

  // Puts the value under the key (an existing key keeps its place) and
  // rebuilds the typed fields. Does not save.
  void set(std::string_view key, Json value);

  // Writes values to file(), unless in snapshot mode; a failure is printed.
  void save() const;
  // Writes values to the path. An existing file there that does not read
  // as a JSON object is left alone and the write fails.
  Result<> save_to(const std::filesystem::path& path) const;

  // The uv program: uvPath, else the first of the usual places that exists.
  std::string uv() const;
};

namespace prefs {

// The JSON value for one property-list value.
Json json(const plist::Value& value);

// A change of some keys (Prefs::set, or keys taken out of values).
using Change = std::function<void(Prefs&)>;

// The one writer of a change: made on a copy and written whole (nothing is
// written in snapshot mode or without a home folder); `prefs` takes the
// change only once it is written, so a failed write leaves it as the file
// holds it, and gives the error.
Result<> write(Prefs& prefs, const Change& change, bool snapshot);

// "Could not save the preferences: {:#}".
std::string could_not_save(const Error& e);

// The sources left out (skippedSources).
std::set<std::string> skipped(const Prefs& prefs);
// skippedSources with `source` added: sorted, each text once.
Json skipped_with(const Prefs& prefs, const std::string& source);

}  // namespace prefs
