// Texts as the screens show them: a text longer than a screen can show is cut
// and ends in "…". Display only: the records and the files keep the whole text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace shown {

// A field of a note (a title, a point, an action, a name, an event): more than
// a full screen of the widest column holds (some 120 lines of 110 characters).
inline constexpr std::size_t kFieldChars = 10'000;
// A transcript turn, which scrolls: about 170,000 words, 20 hours of one voice.
inline constexpr std::size_t kTurnChars = std::size_t(1) << 20;

// The text itself when it has at most `chars` characters (code points), else
// its first `chars` characters, less the spaces before the cut, and "…".
std::string cut(std::string_view text, std::size_t chars = kFieldChars);
// The same for a text the caller gives away: a short one is handed back as it is.
std::string cut(std::string&& text, std::size_t chars = kFieldChars);

}  // namespace shown
