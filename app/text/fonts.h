// The interface's font files, embedded whole in the program.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace text {

struct FontFile {
  std::string_view name;    // file name without ".ttf", e.g. "Inter-Bold"
  std::string_view family;  // "Inter", "Inter Tabular" or "Familjen Grotesk"
  std::uint16_t weight;
  std::string_view bytes;
};

// Every embedded font file: Inter, Inter Tabular and Familjen Grotesk, four weights each.
const std::vector<FontFile>& font_files();

}  // namespace text
