// meta.json: the typed record Meta, and the shared access every program
// uses: identifiers for new recordings (id_for), reading the raw object
// (read) and key-by-key updates under one process-wide lock (update).
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/boxed.h"
#include "core/compact_text.h"
#include "core/error.h"
#include "core/interned.h"
#include "core/json.h"

// meta.json's "step_seconds": seconds by step name, in name order, held in
// one block (a recording keeps a few), each name kept once for the process.
class StepSeconds {
  struct Item {
    const std::string* step;  // in the process's set of names
    double seconds;
    bool operator==(const Item& o) const { return *step == *o.step && seconds == o.seconds; }
  };

 public:
  using value_type = std::pair<std::string, double>;
  // Reads each step as a (name, seconds) pair.
  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = std::pair<std::string, double>;
    using difference_type = std::ptrdiff_t;
    using reference = std::pair<const std::string&, double>;
    struct pointer {
      reference pair;
      const reference* operator->() const { return &pair; }
    };
    const_iterator() = default;
    reference operator*() const { return {*at_->step, at_->seconds}; }
    pointer operator->() const { return {**this}; }
    const_iterator& operator++() {
      ++at_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator was = *this;
      ++at_;
      return was;
    }
    bool operator==(const const_iterator&) const = default;

   private:
    friend class StepSeconds;
    explicit const_iterator(std::vector<Item>::const_iterator at) : at_(at) {}
    std::vector<Item>::const_iterator at_;
  };

  StepSeconds() = default;
  StepSeconds(std::initializer_list<value_type> items);

  // The step's seconds, added as 0 when absent.
  double& operator[](std::string_view step);
  const_iterator find(std::string_view step) const;
  bool contains(std::string_view step) const { return find(step) != end(); }
  const_iterator begin() const { return const_iterator(items_.begin()); }
  const_iterator end() const { return const_iterator(items_.end()); }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  // The one block the steps are held in.
  const void* data() const { return items_.data(); }
  // Gives back the room kept for more steps.
  void shrink_to_fit() { items_.shrink_to_fit(); }

  bool operator==(const StepSeconds&) const = default;

 private:
  std::vector<Item>::const_iterator lower_bound(std::string_view step) const;
  std::vector<Item> items_;
};

struct Meta {
  std::string id;
  // The long texts are held compact (see CompactText).
  CompactText title;
  CompactText recorded_at;
  std::optional<double> duration;
  Interned source;
  std::optional<int64_t> step;
  Interned status;
  std::optional<int32_t> pid;
  CompactText queued_at;
  Interned kind;
  CompactText source_path;
  std::optional<StepSeconds> step_seconds;
  // Those most records lack are on the heap.
  Boxed<std::string> redo;
  CompactText started_at;
  Boxed<std::string> step_started_at;
  std::optional<double> progress;
  Boxed<std::string> error;

  // The record from the text of meta.json; a known key given twice, a
  // wrong type or null for id fail.
  static Result<Meta> parse(std::string_view text);
  static constexpr bool checks_utf8 = true;  // parse rejects text that is not UTF-8

  bool operator==(const Meta&) const = default;
};

namespace meta {

// The canonical text of a path, to compare sources: the real path when it
// exists, else the absolute path (no links resolved, "." dropped).
std::string resolved(const std::filesystem::path& path);

// The identifier base for a source file's stem: a leading date-time stamp
// as "YYYYMMDD-HHMMSS", else the stem with each run of non-word characters
// as one hyphen, trimmed of hyphens; "recording" when nothing is left.
std::string base_id(std::string_view stem);

// The identifier for a source in the data folder: the first of base,
// base-2, base-3, ... that is free or already holds this source. A folder
// whose meta.json exists but does not read is never taken. Creates nothing.
std::string id_for(const std::filesystem::path& data_folder, const std::filesystem::path& source);

// The JSON object of the folder's meta.json; empty when missing or when it
// cannot be read or parsed. Never fails.
Json read(const std::filesystem::path& folder);

// meta.json as an object: none when the file is missing, an error when it
// exists but cannot be read or parsed or is not an object.
Result<std::optional<Json>> load(const std::filesystem::path& folder);

// Merges the members of changes (an object) into meta.json, in place or
// appended, and writes it with files::write; gives the object as written.
// A meta.json that exists but does not read is left alone: the error.
Result<Json> update(const std::filesystem::path& folder, const Json& changes);

// A recording id usable as one path component: not empty, not "." or "..",
// no "/", "\" or NUL.
bool is_safe_id(std::string_view id);

// The identifier a recording folder goes by: id when is_safe_id(id), else
// the folder's last path component (invalid UTF-8 replaced; empty when the
// path has none).
std::string id_or_folder(std::string_view id, const std::filesystem::path& folder);

}  // namespace meta
