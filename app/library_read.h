// The library read in stages at start-up: the first pass (all but the
// transcripts' turns) of the newest folders while the window is made, the
// other folders once its first frame is out, merged into the list, then the
// search texts. Each stage runs in a Job; one 20 ms timer lands a finished
// one on the main thread. Until the first frame is out the open note is held
// back; after it only the selected recording holds its turns.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QTimer>

#include "app/model/library_list.h"
#include "app/model/recording.h"
#include "core/job.h"

class Controller;

namespace library_read {

// What the first pass found: the newest folders' recordings, the folders
// left for later and how many folders the library has.
struct First {
  std::vector<Recording> recordings;
  std::vector<std::filesystem::path> later;
  std::size_t folders = 0;
};

// The first pass of the library's `count` newest folders, started now.
Job<First> start(std::filesystem::path library, std::size_t count);

}  // namespace library_read

class LibraryRead {
 public:
  explicit LibraryRead(Controller& c);
  LibraryRead(const LibraryRead&) = delete;
  LibraryRead& operator=(const LibraryRead&) = delete;

  // A start that read its first folders apart: these are read after the
  // first frame, the selection made meanwhile is chosen again over the whole
  // list, and the open note is held back until then.
  void began(std::vector<std::filesystem::path> later, std::optional<std::string> picked);
  // Past the first frame: the held note is made, then the folders left
  // unread are read (then the texts); once in, they join the list and the
  // window is refreshed.
  void read_rest();
  // Waits for the unread folders (read here when not started) and merges
  // them among the loaded ones.
  void take_rest();
  // A read of the library is still to come in: unread folders or texts.
  bool reading() const { return texts_ || rest_ || !unread_.empty(); }
  // Every folder of the library is in the list (the first pass of all of them).
  bool whole_read() const { return !rest_ && unread_.empty(); }
  // Runs what needs every folder read: now, or once they are in.
  void when_read(std::function<void()> then);
  // Starts the second pass for the recordings still waiting for their
  // text; when it is in, the texts go in place and the window is refreshed.
  void read_texts();
  // Waits for a running second pass and puts its texts in place (for the
  // readers that need every text).
  void wait_for_texts();
  // The selected recording holds its turns, and no other loaded one does.
  void hold_open_turns();

  // Until the window's first frame is drawn the open recording is held back
  // (nothing of it read or made, the keyring not asked): that frame draws
  // the list, the next the whole note (read_rest).
  bool note_after_frame = false;
  // The selected recording whose turns did not read: not tried again.
  std::optional<std::string> turns_unread;

 private:
  // Lands a finished stage.
  void poll();

  Controller& c_;
  // The folders a first screen left unread, then their read while it runs.
  std::vector<std::filesystem::path> unread_;
  struct Rest {
    std::shared_ptr<const std::vector<std::filesystem::path>> folders;
    Job<std::vector<Recording>> read;
  };
  std::optional<Rest> rest_;
  // The second pass while it runs.
  struct Texts {
    std::shared_ptr<const library::TextsWanted> wanted;
    Job<std::vector<std::optional<recording::Text>>> read;
  };
  std::optional<Texts> texts_;
  QTimer poll_;
  // The selection start-up made, chosen again once every folder is read.
  std::optional<std::string> picked_at_start_;
  std::vector<std::function<void()>> when_read_;
  // The view's change and selection hold_open_turns last settled.
  std::optional<unsigned long long> held_at_;
  std::optional<std::string> held_for_;
};
