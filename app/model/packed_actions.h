// A note's actions packed into one block, for the notes the list keeps
// closed: every field is kept and read back whole (unpack), or read by id
// and owner alone (keys) for the list's counts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/note.h"

class PackedActions {
 public:
  PackedActions() = default;
  explicit PackedActions(const std::vector<Action>& actions);

  bool empty() const { return count_ == 0; }
  std::size_t size() const { return count_; }
  std::vector<Action> unpack() const;
  // The memory it holds.
  std::size_t held() const { return size_; }
  // Calls f(id, owner) for each action in order (views, owner none when it has none).
  template <class F>
  void keys(F&& f) const {
    Reader in{std::string_view(*this)};
    for (std::uint32_t i = 0; i < count_; ++i) {
      std::string_view id = in.text();
      std::string_view owner;
      bool has_owner = in.optional(owner);
      f(id, has_owner ? std::optional(owner) : std::nullopt);
      in.skip_rest();
    }
  }

  PackedActions(const PackedActions& o);
  PackedActions(PackedActions&&) noexcept = default;
  PackedActions& operator=(const PackedActions& o);
  PackedActions& operator=(PackedActions&&) noexcept = default;
  bool operator==(const PackedActions& o) const {
    return count_ == o.count_ && std::string_view(*this) == std::string_view(o);
  }

 private:
  struct Reader {
    std::string_view rest;
    std::uint32_t number();
    std::string_view text();
    bool optional(std::string_view& out);
    // The fields after the owner: text, owner_text, due, ticked, at.
    void skip_rest();
  };
  PackedActions(const char* bytes, std::size_t size, std::uint32_t count);
  explicit operator std::string_view() const { return {bytes_.get(), size_}; }
  std::unique_ptr<char[]> bytes_;
  std::uint32_t size_ = 0;
  std::uint32_t count_ = 0;
};
