// The text functions the screens' Words global answers with.
#pragma once

#include <string>
#include <string_view>

namespace words {

// The text without its last word.
std::string but_last(std::string_view text);
// The text with a line break before its last two words.
std::string pushed(std::string_view text);

}  // namespace words
