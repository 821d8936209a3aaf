// The secondary screens of the main window and the one sheet open over it;
// each alternative of Sheet has its own presenter (app/presenters/).
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "app/dictionary.h"
#include "app/model/add_sheet.h"
#include "core/json.h"

class RowList;

struct Sheet {
  // The speakers sheet; its rows live in the model it shares with the screen.
  struct Speakers {
    std::string recording;
    RowList* rows = nullptr;
  };
  // The re-process sheet: the redo's start step, the instructions as typed
  // and the connectors switch.
  struct Reprocess {
    std::string recording;
    std::optional<std::size_t> start;  // index into the redo steps; none chosen
    std::size_t count = 5;             // the number of redo steps
    std::string instructions;
    float chips_width = 0;  // as the sheet last reported it
    bool connectors = false;
  };
  // The add sheet: the Voice Memos recordings not in the library yet.
  using Add = add_sheet::State;
  struct DeleteRecording {
    std::string recording;
  };
  struct DeleteFolder {
    std::string folder;
  };
  // The update sheet: the release offered and how far its install got.
  struct Update {
    std::string version;
    std::string current_version;
    std::vector<std::pair<std::string, std::string>> notes;  // lead, text
    bool installs_by_itself = false;
    std::string state;  // "", "downloading", "installing"
    std::string problem;
    std::string progress_text;
    float done_fraction = 0;
  };

  std::variant<Speakers, Reprocess, Add, DeleteRecording, DeleteFolder, Update> value;

  // The key the screens see in Sheets.current.
  std::string_view key() const;
};

struct Screens {
  DictionaryScreen dictionary;
  std::optional<Sheet> sheet;
  std::filesystem::path library;
  std::optional<std::string> edited_folder;
  bool show_done = false;

  static Screens make(const std::filesystem::path& library);
};
