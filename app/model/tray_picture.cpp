#include "app/model/tray_picture.h"

#include <algorithm>
#include <cmath>

namespace tray {

namespace {

constexpr double kRadius = 0.7601626016260162;
constexpr double kRest[8] = {49 / 12.0, 105 / 12.0, 168 / 12.0, 91 / 12.0, 140 / 12.0, 70 / 12.0, 119 / 12.0, 49 / 12.0};

double bar_x(int i) { return kRadius + i * (17 - 2 * kRadius) / 7; }

}  // namespace

double bar_height(int i, bool recording, double level, double seconds) {
  if (!recording) return kRest[i];
  double f = 9 * seconds, g = 0.75 * level;
  return std::max(2 * kRadius, kRest[i] * (0.25 + g * (0.65 + 0.35 * std::sin(f + 1.7 * i))));
}

std::vector<std::uint8_t> picture(bool recording, double level, double seconds) {
  double top[8], bottom[8], x[8];
  for (int i = 0; i < 8; ++i) {
    double h = bar_height(i, recording, level, seconds);
    x[i] = bar_x(i);
    top[i] = 8 - h / 2 + kRadius;
    bottom[i] = 8 + h / 2 - kRadius;
  }
  std::vector<std::uint8_t> rgba(kPictureWidth * kPictureHeight * 4, 0);
  for (int r = 0; r < kPictureHeight; ++r) {
    for (int c = 0; c < kPictureWidth; ++c) {
      double px = (c + 0.5) / 2, py = (r + 0.5) / 2;
      double d = 1e9;
      for (int i = 0; i < 8; ++i) {
        double cy = std::clamp(py, top[i], bottom[i]);
        d = std::min(d, std::hypot(px - x[i], py - cy) - kRadius);
      }
      // d in pixels is 2d points; coverage = 0.5 − 2d.
      double coverage = std::clamp(0.5 - 2 * d, 0.0, 1.0);
      rgba[(r * kPictureWidth + c) * 4 + 3] = static_cast<std::uint8_t>(std::lround(coverage * 255));
    }
  }
  return rgba;
}

}  // namespace tray
