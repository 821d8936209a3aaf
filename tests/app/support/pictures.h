// Reading back the program's snapshot pictures.
#pragma once

#include <QImage>
#include <QRect>

// Pixels darker than the ink's mid-tone inside a box: drawn text.
inline int dark_pixels(const QImage& image, QRect box) {
  int n = 0;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x)
      if (qGray(image.pixel(x, y)) < 80) ++n;
  return n;
}
