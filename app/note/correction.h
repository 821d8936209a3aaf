// The correction panel's state and what it shows: the wrong words offered
// as chips, the hint that counts their places, and whether and how the pair
// would be remembered in the dictionary.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/model/dictionary.h"
#include "app/model/recording.h"
#include "app/note/rows.h"
#include "app/note/vocabulary.h"

namespace correcting {

struct Correcting {
  std::string id;
  std::vector<std::string> words;
  std::string from;
  std::string to;
  std::optional<std::pair<std::string, std::string>> warning;  // (check key, text)
  bool remember = true;
  std::optional<bool> kind;  // true a term, false a person; none until picked
};

// A correction of the recording opened from a warning (kind "warning", the
// key a check key) or from the header (any other kind: the title's words as
// chips). None for a warning that is not among the recording's.
std::optional<Correcting> open(const Recording& r, const Vocabulary& v, std::string_view kind, std::string_view key,
                               std::optional<std::pair<std::string, std::string>> initial);

// What the panel shows.
struct Panel {
  bool can_replace = false;
  std::string from;
  std::string hint;
  std::string hint_icon;
  bool new_entry = false;
  std::string kind;  // "term" or "person"
  bool remember = false;
  bool can_remember = false;
  std::string remember_text;
  std::string to;
  std::vector<note::Placed> words;
  float words_height = 0;
};

// 2 when the pair cannot be remembered, else 1 a term, 0 a person.
int remember_code(const dictionary::Dictionary& dict, std::string_view wrong, std::string_view right,
                  std::optional<bool> kind);

Panel panel(const Correcting& c, const Recording& r, const dictionary::Dictionary& dict);

// The word chips, placed in the panel's width.
std::vector<note::Placed> chips(const Correcting& c, float& height);

// What pressing Replace stores: the wrong words as they stand, the right
// words trimmed and the remember code. None when either is blank.
struct Replacement {
  std::string id;
  std::string from;
  std::string to;
  int code = 2;
  std::optional<std::pair<std::string, std::string>> warning;
};
std::optional<Replacement> replacement(const Correcting& c, const dictionary::Dictionary& dict);

}  // namespace correcting
