// Whether a word correction is also remembered in the dictionary, and the
// entry that remembering it changes.
#pragma once

#include <optional>
#include <string_view>

#include "app/model/dictionary.h"

namespace corrections {

enum class Kind { Person, Term };

// None when the correction is not to be remembered, else the kind of entry
// that remembering touches.
std::optional<Kind> rememberable(const dictionary::Dictionary& dict, std::string_view wrong, std::string_view right,
                                 std::optional<Kind> chosen);

// The entry to save with the wrong words among its in-context spellings, or
// none when it knows them already. A new entry takes the next id.
std::optional<dictionary::Entry> remembered(dictionary::Dictionary& dict, std::string_view wrong,
                                            std::string_view right, Kind kind);

}  // namespace corrections
