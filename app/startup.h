// The entry of kavro-app: arguments and environment, the window system,
// the library, the Controller and its bindings, the event loop, shutdown.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/library_read.h"
#include "app/model/prefs.h"
#include "app/model/recording.h"
#include "core/error.h"

class Controller;

namespace startup {

// The command line: "--library" and a folder (the last one counting),
// "--hidden" (the window stays closed where the desktop has a tray: the
// start at login), "--help".
struct Arguments {
  std::optional<std::filesystem::path> library;
  bool hidden = false;
  bool help = false;
};
Result<Arguments> arguments(const std::vector<std::string>& args);

// What --help prints: the usage line and a line per argument.
extern const char* const kHelp;

// The library folder from the arguments, else KAVRO_LIBRARY (when set and
// not empty), else the libraryPath preference (when not empty), else the
// default data folder; made absolute against the working folder at start,
// once, so that every child gets one library whatever its own working folder.
Result<std::filesystem::path> library_folder(const std::vector<std::string>& args, const char* env_library,
                                             const Prefs& prefs);
// The same, as named.
Result<std::filesystem::path> named_library(const std::vector<std::string>& args, const char* env_library,
                                            const Prefs& prefs);

// Snapshot mode: KAVRO_SNAPSHOT set, valid UTF-8 and not empty.
bool snapshot_mode(const char* value);

// Builds the main window, loads the library, makes the Controller and binds
// every callback (start-up's steps from the main window to the menus). Fails
// when the window cannot be made; nothing has started or written then.
// reading, when given, is the first pass over the newest folders (started
// earlier, while the window system starts): the list starts from it, the
// open note is held back, and the other folders and the texts are read
// after the first frame (LibraryRead); without it the library is read whole
// here. Fails too when the first pass failed.
Result<std::shared_ptr<Controller>> make_controller(const std::filesystem::path& library, Prefs prefs,
                                                    bool snapshot,
                                                    std::optional<Job<library_read::First>> reading = std::nullopt);

// Before the application object: a frame the screens ask for is drawn once
// the events in hand are handled, in place of Qt's 5 ms wait where no display
// clock paces the frames (QT_QPA_UPDATE_IDLE_TIME, unless it is set).
void draw_frames_at_once();

// From now on SIGTERM quits the event loop as the Quit command does (once
// per process; needs the application object); a loop that has not ended
// kTermGrace after it ends with the process.
inline constexpr std::chrono::seconds kTermGrace{5};
void quit_on_sigterm();

int main(int argc, char** argv);

}  // namespace startup
