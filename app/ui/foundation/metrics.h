// Pixel arithmetic the widgets share: rounding, snapping to physical pixels,
// natural widths measured at the physical resolution, and the widths and
// line counts of texts laid out without an item. Keeps only the widths it
// measured; main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Metrics : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit Metrics(QObject* parent = nullptr) : QObject(parent) {}

  // Nearest whole number, halves away from zero.
  Q_INVOKABLE static double round(double v);
  // A position on the nearest physical pixel: floor(v × s + 0.5) / s.
  Q_INVOKABLE static double snap(double v, double scale);
  // A height rounded up to a physical pixel: ceil(v × s − 0.001) / s.
  Q_INVOKABLE static double ceil_px(double v, double scale);
  // A label's height from its laid-out height `h` and the `raise` it is drawn
  // above its top: ceil((h − raise) × s − 0.001) / s, the difference taken in
  // single precision and the product rounded to single precision before ceil.
  Q_INVOKABLE static double label_height(double h, double raise, double scale);
  // A width measured at the physical resolution, rounded up to a whole
  // physical pixel and given back in logical pixels.
  Q_INVOKABLE static double natural(double physical_width, double scale);
  // Offset that puts a text's first baseline `baseline_offset` below its top
  // on `baseline` logical pixels.
  Q_INVOKABLE static double baseline_shift(double baseline, double baseline_offset, double scale);
  // Width of `text` on one line as a Text item in that font lays it out:
  // family, pixel size, weight and letter spacing (in pixels) as the item's
  // font has them. One layout, no item.
  Q_INVOKABLE static double text_width(const QString& text, const QString& family, int pixel_size, int weight,
                                       double letter_spacing = 0);
  // Number of lines a word-wrapped Text item of `width` in that font makes of
  // `text` (at least one); one of no width does not wrap.
  Q_INVOKABLE static int line_count(const QString& text, const QString& family, int pixel_size, int weight,
                                    double width);
  // Line height of a font size from ascender and descender fractions.
  Q_INVOKABLE static double line_height(double size, double ascender, double descender);
};
