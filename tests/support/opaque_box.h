// Where a picture's opaque part lies, as a panel shows it: the box of the
// pixels at least half opaque, and whether it spans the width and sits in
// the middle.
#pragma once

#include <cstdlib>
#include <string>

#include <QImage>

namespace testing_box {

struct Box {
  int left = -1, top = -1, right = -1, bottom = -1;  // inclusive; -1: nothing opaque
  int width, height;                                 // of the picture

  // "" when the bars span at least 80 % of the width and the box is centred
  // both ways (within a pixel); else what is wrong.
  std::string fault() const {
    if (left < 0) return "nothing opaque";
    std::string out;
    if ((right - left + 1) * 5 < width * 4)
      out += "spans " + std::to_string(right - left + 1) + " of " + std::to_string(width) + " columns; ";
    if (std::abs(left - (width - 1 - right)) > 1)
      out += "columns " + std::to_string(left) + "–" + std::to_string(right) + " not centred; ";
    if (std::abs(top - (height - 1 - bottom)) > 1)
      out += "rows " + std::to_string(top) + "–" + std::to_string(bottom) + " not centred; ";
    return out;
  }
};

// alpha(x, y) for each pixel.
template <typename Alpha>
Box box_of(int width, int height, Alpha alpha) {
  Box b{-1, -1, -1, -1, width, height};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (alpha(x, y) < 128) continue;
      if (b.left < 0 || x < b.left) b.left = x;
      if (b.top < 0) b.top = y;
      if (x > b.right) b.right = x;
      b.bottom = y;
    }
  return b;
}

inline Box box_of(const QImage& image) {
  QImage im = image.convertToFormat(QImage::Format_ARGB32);
  return box_of(im.width(), im.height(), [&](int x, int y) { return qAlpha(im.pixel(x, y)); });
}

}  // namespace testing_box
