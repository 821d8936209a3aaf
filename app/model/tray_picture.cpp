#include "app/model/tray_picture.h"

#include <algorithm>
#include <cmath>

namespace tray {

namespace {

constexpr double kRadius = 0.7601626016260162;
constexpr double kRest[8] = {49 / 12.0, 105 / 12.0, 168 / 12.0, 91 / 12.0, 140 / 12.0, 70 / 12.0, 119 / 12.0, 49 / 12.0};
// The edge line's width in points (two thirds of a pixel at 2 pixels per point).
constexpr double kEdge = 0.35;
constexpr Rgb kLight{245, 245, 245};
constexpr Rgb kDark{28, 28, 30};

double bar_x(int i) { return kRadius + i * (17 - 2 * kRadius) / 7; }

double linear(std::uint8_t c) {
  double s = c / 255.0;
  return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
}

double luminance(Rgb c) { return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b); }

std::uint8_t byte(double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))); }

}  // namespace

Scheme scheme_of(unsigned portal_value) {
  switch (portal_value) {
    case 0: return Scheme::NoPreference;
    case 1: return Scheme::Dark;
    case 2: return Scheme::Light;
    default: return Scheme::Unknown;
  }
}

Tone tone_for(Scheme scheme, bool palette_dark) {
  bool dark_panel = scheme == Scheme::Unknown ? palette_dark : scheme != Scheme::Light;
  return dark_panel ? Tone{kLight, true, kDark} : Tone{kDark, true, kLight};
}

double contrast(Rgb a, Rgb b) {
  double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double bar_height(int i, bool recording, double level, double seconds) {
  if (!recording) return kRest[i];
  double f = 9 * seconds, g = 0.75 * level;
  return std::max(2 * kRadius, kRest[i] * (0.25 + g * (0.65 + 0.35 * std::sin(f + 1.7 * i))));
}

namespace {

// The bars drawn into a width × height image at `scale` pixels per point,
// the shape's top left corner at pixel (x0, y0). snap: where a bar is about
// one pixel wide (the smallest size), the bars stand on whole pixels at an
// even pitch, centred, so that they stay sharp instead of two grey
// half-covered columns.
std::vector<std::uint8_t> draw(int width, int height, double scale, double x0, double y0, bool recording, double level,
                               double seconds, const Tone& tone, bool snap = false) {
  double top[8], bottom[8], x[8];
  snap = snap && 2 * kRadius * scale < 1.5;
  long pitch = std::max(2L, std::lround((bar_x(1) - bar_x(0)) * scale));
  double first = std::floor((width - 7.0 * pitch - 1) / 2) + 0.5;
  for (int i = 0; i < 8; ++i) {
    double h = bar_height(i, recording, level, seconds);
    x[i] = snap ? (first + i * pitch - x0) / scale : bar_x(i);
    top[i] = 8 - h / 2 + kRadius;
    bottom[i] = 8 + h / 2 - kRadius;
  }
  std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4, 0);
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      double px = (c + 0.5 - x0) / scale, py = (r + 0.5 - y0) / scale;
      double d = 1e9;
      for (int i = 0; i < 8; ++i) {
        double cy = std::clamp(py, top[i], bottom[i]);
        d = std::min(d, std::hypot(px - x[i], py - cy) - kRadius);
      }
      // d in pixels is scale × d points; coverage = 0.5 − that.
      double coverage = std::clamp(0.5 - scale * d, 0.0, 1.0);
      std::uint8_t* p = &rgba[(std::size_t(r) * width + c) * 4];
      p[3] = byte(coverage * 255);
      if (coverage <= 0) continue;
      // Within the edge of the rim the edge's colour, blended by coverage.
      double fill = tone.edged ? std::clamp(0.5 - scale * (d + kEdge), 0.0, 1.0) / coverage : 1.0;
      p[0] = byte(tone.bar.r * fill + tone.edge.r * (1 - fill));
      p[1] = byte(tone.bar.g * fill + tone.edge.g * (1 - fill));
      p[2] = byte(tone.bar.b * fill + tone.edge.b * (1 - fill));
    }
  }
  return rgba;
}

}  // namespace

std::vector<std::uint8_t> picture(bool recording, double level, double seconds, const Tone& tone) {
  return draw(kPictureWidth, kPictureHeight, 2, 0, 0, recording, level, seconds, tone);
}

std::vector<std::uint8_t> square_picture(int side, bool recording, double level, double seconds, const Tone& tone) {
  // 17 points across, with a margin of half a point each side.
  double scale = side / 18.0;
  double x0 = (side - 17 * scale) / 2, y0 = (side - 16 * scale) / 2;
  return draw(side, side, scale, x0, y0, recording, level, seconds, tone, true);
}

}  // namespace tray
