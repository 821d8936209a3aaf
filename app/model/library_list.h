// The list side of the library: loading every recording folder, the sidebar
// choice and its keys, what each entry lists and in which order, sections,
// the rows' status and detail lines, the sidebar's counts and folder names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/recording.h"
#include "core/moment.h"
#include "core/unicode.h"  // library::fold

namespace library {

// The sidebar choice. `Sidebar s = Sidebar::Memos;` or Sidebar(Sidebar::Folder, name).
struct Sidebar {
  enum Kind { All, Memos, Actions, Review, Queue, Dictionary, Folder };
  Kind kind = All;
  std::string name;  // the folder's, for Folder only

  Sidebar() = default;
  Sidebar(Kind k, std::string folder = {}) : kind(k), name(k == Folder ? std::move(folder) : std::string()) {}  // NOLINT

  static Sidebar folder(std::string name) { return Sidebar(Folder, std::move(name)); }

  // "all", "memos", "actions", "review", "queue", "dictionary", "folder=<name>".
  std::string key() const;
  static std::string key(const Sidebar& s) { return s.key(); }
  // Unknown keys, "all" and the empty key give All.
  static Sidebar from_key(std::string_view key);

  bool operator==(const Sidebar&) const = default;
};

struct Counts {
  std::size_t memos = 0;
  std::size_t open_actions = 0;
  std::size_t to_review = 0;
  std::size_t in_line = 0;
};

struct RowStatus {
  std::string text;  // empty for none
  std::string icon;  // symbol name, empty for none
  int tone = 0;      // 0 none, 1 quiet, 2 active, 3 needs attention
  bool operator==(const RowStatus&) const = default;
};

struct Section {
  std::string title;
  std::vector<const Recording*> recordings;  // never empty
};

using Refs = std::vector<const Recording*>;

// Every recording folder of the data folder, newest first; undated last;
// read for the list (the turns left out) or as its first pass.
std::vector<Recording> load(const std::filesystem::path& data_folder, Recording::Pass pass = Recording::Pass::Listed);
// The same for these folders of it only (those without a meta.json skipped).
std::vector<Recording> load(const std::filesystem::path& data_folder, std::span<const std::filesystem::path> folders,
                            Recording::Pass pass);

// The library's folders in two parts, for a first screen of the list before
// the whole read: the `newest` last by name that hold a meta.json (folders
// are named by their start), and the others.
struct Split {
  std::vector<std::filesystem::path> first;
  std::vector<std::filesystem::path> later;  // in no order
  std::size_t folders = 0;                   // the data folder's subfolders, as queue::folder_count counts
};
Split split_newest(const std::filesystem::path& data_folder, std::size_t newest);
// Puts recordings read later among those loaded, all in a whole read's
// order; a folder already loaded keeps its recording (the later read of it
// is dropped). Gives how many were put.
std::size_t merge(std::vector<Recording>& loaded, std::vector<Recording> later);

// The second pass: what a first pass left out, read for these recordings
// (only their folders and unknown terms are read), in their order.
struct TextsWanted {
  std::filesystem::path data_folder;
  std::vector<Recording> recordings;  // each holds its folder and unknown terms
};
TextsWanted texts_wanted(const std::filesystem::path& data_folder, std::span<const Recording> recordings);
std::vector<std::optional<recording::Text>> read_texts(const TextsWanted& wanted);
// Puts the texts read in place: each on the recording of its folder that
// still waits for one. Gives how many were put.
std::size_t take_texts(std::vector<Recording>& recordings, const TextsWanted& wanted,
                       std::vector<std::optional<recording::Text>> texts);

// Those in line or running: processing first, then by queued_at (absent first).
Refs queue(std::span<const Recording> recordings);

// What the list reads of each recording on every search, made once while
// the recordings stay as they are: each one's folded title and day, by its
// place among them.
struct ListKeys {
  // The folded titles one after another in one text (no block for each);
  // a title made again goes at the end, and the whole is made again once
  // the titles left behind are as long as those in use.
  class Titles {
   public:
    std::size_t size() const { return at_.size(); }
    std::string_view operator[](std::size_t i) const { return std::string_view(text_).substr(at_[i].from, at_[i].size); }
    void resize(std::size_t n) { at_.resize(n); }
    void set(std::size_t i, std::string_view title);
    void shrink_to_fit() { text_.shrink_to_fit(); }
    // The memory it holds.
    std::size_t held() const { return text_.capacity() + at_.capacity() * sizeof(Place); }

   private:
    struct Place {
      std::uint32_t from = 0, size = 0;
    };
    std::string text_;
    std::vector<Place> at_;
    std::size_t in_use_ = 0;
  };
  Titles folded_titles;
  std::vector<std::optional<moment::Date>> days;
};
ListKeys list_keys(std::span<const Recording> recordings);
// Makes the keys of the recording at that place again, after it changed.
void remake_keys(ListKeys& keys, std::size_t at, const Recording& r);

// The recordings that the list shows for the choice and the search text;
// keys, when given, are the recordings' list_keys.
Refs listed(std::span<const Recording> recordings, const Sidebar& choice, std::string_view search,
            const ListKeys* keys = nullptr);

// Those of `listed` (listed before for a search this one contains, from the
// same recordings) that the search lists.
Refs narrowed(const Refs& listed, std::span<const Recording> recordings, std::string_view search,
              const ListKeys* keys = nullptr);

Counts counts(std::span<const Recording> recordings);

// Failed, or done, not a memo, with unsure speakers and not reviewed.
bool to_review(const Recording& r);

// With keys and the recordings they were made of, each day is taken from them.
std::vector<Section> sections(const Refs& listed, const Sidebar& choice, const moment::Date& today,
                              const ListKeys* keys = nullptr, const Recording* first = nullptr);

// "Today", "Yesterday", or "Tuesday 4 March".
std::string day(const moment::Date& date, const moment::Date& today);

// position: index among the waiting recordings of the queue (0 when first
// or not among them).
RowStatus status(const Recording& r, std::size_t position);

// The step label for meta.json's "step" (1-based, clamped; absent is 1).
std::string step_label(const Recording& r);

// "09:05 · 12 min · 2 people".
std::string details(const Recording& r);

// "{} s" below a minute, else "{} min", rounded, at least 1.
std::string duration_text(double seconds);

// The folder names in sidebar order.
std::vector<std::string> folders(std::span<const Recording> recordings, const std::vector<std::string>& folders_pref,
                                 const std::vector<std::string>& folder_order);

// "{} {}{}": the count, the noun and "s" unless the count is 1.
std::string counted(std::size_t n, std::string_view noun);

}  // namespace library
