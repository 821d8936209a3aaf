// Text measuring, line breaking and stacking for the note screen's own layout.
// Shapes with HarfBuzz over the same font files the screens draw with, breaks
// lines by UAX #14 (ICU). Everything is per thread; only the main thread measures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace text {

// An inline symbol that takes `width` in its line.
struct Icon {
  std::string name;
  float size = 0;
  float width = 0;
  std::uint16_t weight = 400;
  bool operator==(const Icon&) const = default;
};

// One styled stretch of a paragraph.
struct Span {
  std::string text;
  std::optional<Icon> icon = {};
  float size = 14;
  float spacing = 0;
  std::uint16_t weight = 400;
  std::uint8_t face = 0;  // 0 Inter, any other value Familjen Grotesk
  bool tabular = false;
  std::int32_t tone = 0;
  bool marked = false;
};

// One placed piece of one line.
struct Piece {
  std::string text;
  std::optional<Icon> icon;
  float size = 0;
  float spacing = 0;
  std::uint16_t weight = 400;
  std::uint8_t face = 0;
  bool figures = false;
  float x = 0;
  float width = 0;
  std::int32_t tone = 0;
  bool marked = false;
};

using Line = std::vector<Piece>;

// One glyph cluster of one span.
struct Glyph {
  std::size_t span = 0;
  std::size_t start = 0;
  std::size_t end = 0;
  float advance = 0;
  bool space = false;
};

// (byte offset of a cluster's start, advance in logical pixels), in text order.
using Advances = std::shared_ptr<const std::vector<std::pair<std::uint32_t, float>>>;

// One font with its shaping tables. The static cut nearest to a weight
// stands for that weight.
class Face {
 public:
  struct Cut {
    std::uint16_t weight;
    std::string_view bytes;
  };
  // Fatal ("the app's fonts read") when the bytes hold no font.
  static Face open(const std::vector<Cut>& cuts);
  Face(Face&&) noexcept;
  Face& operator=(Face&&) noexcept;
  ~Face();

  struct Shaped {
    std::vector<std::pair<std::uint32_t, float>> clusters;  // font units
    unsigned units_per_em = 0;
  };
  Shaped advances(std::string_view text, std::uint16_t weight, bool tabular) const;

 private:
  Face();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A text's clusters, kept for the thread (each text is shaped once) unless
// an Unkept is alive on it.
Advances advances(float size, float spacing, std::uint16_t weight, std::uint8_t face,
                  bool tabular, std::string_view text);

// What this thread keeps of shaped texts, in bytes (about); bounded, the
// whole let go at once when a text would take it past its bound.
std::size_t kept_bytes();

// While one is alive on a thread, what is shaped there is not kept, for a
// caller that keeps its own results of texts it measures once (the list's
// titles, one for each recording).
class Unkept {
 public:
  Unkept();
  ~Unkept();
  Unkept(const Unkept&) = delete;
  Unkept& operator=(const Unkept&) = delete;

 private:
  bool was_;
};
std::vector<Glyph> glyphs(const std::vector<Span>& spans);
Line pieces(const std::vector<Span>& spans, const std::vector<Glyph>& glyphs, std::size_t from,
            std::size_t to);
std::vector<Line> wrap(const std::vector<Span>& spans, float width);

struct Stacked {
  std::vector<std::pair<float, float>> lines;  // (y, size) per line
  float height = 0;
};
Stacked stack(const std::vector<Line>& lines, float default_size, float gap);

struct Style {
  float size = 14;
  float spacing = 0;
  std::uint16_t weight = 400;
  std::uint8_t face = 0;
  bool tabular = false;
};
std::vector<Span> markdown(std::string_view text, const Style& style, std::int32_t tone);

// Line height of a size in the interface's metrics (Inter's ascender and descender).
float line_height(float size);

// True when every character is one the tabular-figures font draws as figures.
bool all_figures(std::string_view text);

}  // namespace text
