// Pieces of the note's doubts that the corrections use.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Point;

namespace doubts {

// The texts quoted between « and » (blanks next to the marks left out), in order.
std::vector<std::string> quotes(std::string_view text);

// The key a doubt is ticked by: "at " and its times joined by "," (as the
// shortest decimal form of each), or its text when it has no time.
std::string key(const Point& doubt);

// Whether the doubt is among the checked keys, by its key or by its text.
bool checked(const Point& doubt, const std::optional<std::vector<std::string>>& checked_keys);

// The doubt with the key, or null.
const Point* find(const std::vector<Point>& doubts, std::string_view key);

}  // namespace doubts
