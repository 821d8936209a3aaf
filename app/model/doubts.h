// Pieces of the note's doubts that the corrections use.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace doubts {

// The texts quoted between « and » (blanks next to the marks left out), in order.
std::vector<std::string> quotes(std::string_view text);

}  // namespace doubts
