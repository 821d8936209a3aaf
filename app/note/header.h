// The note screen's header: the title split for its last word, the facts
// row and the speaker chips.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/recording.h"

namespace note {

struct Fact {
  std::string icon;
  std::string text;
  std::string key;  // "kind", "folder", "calendar" or empty
  std::uint8_t clickable = 0;
  std::uint8_t aside = 0;
  std::uint8_t enabled = 0;
  bool operator==(const Fact&) const = default;
};

struct Person {
  std::string name;
  std::uint32_t state = 0;  // 0 the user, 1 settled, 2 to be named or confirmed
  bool operator==(const Person&) const = default;
};

struct Header {
  std::string title_head;
  std::string title_tail;
  std::vector<Fact> facts;
  std::vector<Person> people;
  bool pending = false;
};

// A folder name -> its symbol's name.
using FolderIcon = std::function<std::string(std::string_view)>;

void header(Header& out, const Recording& r, const FolderIcon& folder_icon);

// A short duration: "{} s" below a minute, else "{} min", at least 1.
std::string duration_text(double seconds);

}  // namespace note
