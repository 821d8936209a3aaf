// The entry of kavro-app: arguments and environment, the window system,
// the library, the Controller and its bindings, the event loop, shutdown.
#pragma once

#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/library_list.h"
#include "app/model/prefs.h"
#include "app/model/recording.h"
#include "core/error.h"

class Controller;

namespace startup {

// The library folder from the arguments (pairs of "--library" and a folder,
// the last one counting), else KAVRO_LIBRARY (when set and not empty), else
// the libraryPath preference (when not empty), else the default data folder.
Result<std::filesystem::path> library_folder(const std::vector<std::string>& args, const char* env_library,
                                             const Prefs& prefs);

// Snapshot mode: KAVRO_SNAPSHOT set, valid UTF-8 and not empty.
bool snapshot_mode(const char* value);

// What the start's first read found beside the recordings: the library's
// folders in two parts, and how many folders it has (the queue's first look).
struct FirstRead {
  library::Split split;
  std::size_t folders = 0;
};

// Builds the main window, loads the library, makes the Controller and binds
// every callback (start-up's steps from the main window to the menus). Fails
// when the window cannot be made; nothing has started or written then.
// reading, when valid, gives the library's recordings as library::load
// reads them (started earlier, while the window system starts), maybe as a
// first pass whose texts Controller::read_texts reads later; first, when
// given, is what that read found beside them, filled once reading is done.
Result<std::shared_ptr<Controller>> make_controller(const std::filesystem::path& library, Prefs prefs,
                                                    bool snapshot,
                                                    std::future<std::vector<Recording>> reading = {},
                                                    std::shared_ptr<const FirstRead> first = {});

// From now on SIGTERM quits the event loop as the Quit command does (once
// per process; needs the application object).
void quit_on_sigterm();

int main(int argc, char** argv);

}  // namespace startup
