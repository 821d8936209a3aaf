// Pictures of the windows without a person at the keyboard: a script of
// steps drives the screens, and each picture is written as a PNG file.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/error.h"

class Controller;

namespace snapshot {

// KAVRO_STEPS cut at every ";", empty pieces dropped, nothing trimmed.
std::vector<std::string> script(const char* steps);

// A step's word and argument.
std::pair<std::string_view, std::string_view> split(std::string_view step);

// "1200x800" as (1200, 800); none unless both parts read.
std::optional<std::pair<float, float>> size(std::string_view text);

// Reads the script and plays it from 600 ms on.
void run(const std::string& prefix, std::shared_ptr<Controller> c);

// Plays step n and schedules the next; past the last, the final picture.
void play(std::shared_ptr<Controller> c, std::string prefix, std::shared_ptr<const std::vector<std::string>> steps,
          std::size_t n);

// Writes the window's picture to "<name>-0.png" and prints its size.
Result<> shoot(Controller& c, const std::string& name);

// The gap after a wait step; 1 s when the number does not read.
double wait_seconds(std::string_view argument);

}  // namespace snapshot
