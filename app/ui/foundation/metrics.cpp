/*
 * Rounds lengths to whole or physical pixels and measures texts by laying them out with
 * QTextLayout. The rounding functions are plain arithmetic and give the value back unrounded when
 * the scale is not above zero. The text functions share one layout helper and differ in what they
 * gather from its lines: the widest one or their number.
 */
#include "app/ui/foundation/metrics.h"

#include <QFont>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <tuple>

double Metrics::round(double v) { return std::round(v); }

double Metrics::snap(double v, double scale) {
  if (!(scale > 0)) return v;
  // For 10.3 at scale 1.5 this is floor(15.95) / 1.5 = 10. Halves go up for negative values too:
  // -0.5 at scale 1 gives 0, where round() gives -1.
  return std::floor(v * scale + 0.5) / scale;
}

double Metrics::ceil_px(double v, double scale) {
  if (!(scale > 0)) return v;
  // The 0.001 keeps a tiny excess from costing a whole pixel: at scale 1, 20.0004 gives 20, but
  // 20.01 gives 21.
  return std::ceil(v * scale - 0.001) / scale;
}

double Metrics::label_height(double h, double raise, double scale) {
  float lifted = float(h) - float(raise);
  if (!(scale > 0)) return lifted;
  return std::ceil(float(double(lifted) * scale - 0.001)) / scale;
}

double Metrics::natural(double physical_width, double scale) {
  if (!(scale > 0)) return physical_width;
  return std::ceil(physical_width - 0.001) / scale;
}

double Metrics::baseline_shift(double baseline, double baseline_offset, double) {
  return baseline - baseline_offset;
}

double Metrics::line_height(double size, double ascender, double descender) {
  // Each part is rounded by itself: size 15 with 0.97 and 0.24 gives 15 + 4 = 19, while the
  // rounded sum of 18.15 would be 18.
  return std::round(size * ascender) + std::round(size * descender);
}

namespace {

QFont font_of(const QString& family, int pixel_size, int weight, double letter_spacing) {
  QFont font;
  font.setFamily(family);
  font.setPixelSize(pixel_size);
  font.setWeight(QFont::Weight(weight));
  font.setLetterSpacing(QFont::AbsoluteSpacing, letter_spacing);
  return font;
}

// Lays `text` out as a plain-text Text item does (line feeds break lines,
// design metrics), each line `width` wide, and calls `on_line` for each line.
template <class F>
void lay_out(const QString& text, const QFont& font, QTextOption::WrapMode wrap, double width, F on_line) {
  QString plain = text;
  // QTextLayout starts a new line at the line separator character, not at a line feed.
  plain.replace(QLatin1Char('\n'), QChar::LineSeparator);
  QTextLayout layout(plain, font);
  QTextOption option;
  option.setWrapMode(wrap);
  option.setUseDesignMetrics(true);
  layout.setTextOption(option);
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // The line has its text only once its width is set, so this comes before the callback reads
    // it.
    line.setLineWidth(width);
    on_line(line);
  }
  layout.endLayout();
}

}  // namespace

double Metrics::text_width(const QString& text, const QString& family, int pixel_size, int weight,
                           double letter_spacing) {
  // The same texts come back (speakers, headings, labels): each measured once
  // per font, kept until the table is full, then measured afresh.
  using Key = std::tuple<QString, QString, int, int, double>;
  // One table for each thread, so no lock is needed.
  thread_local std::map<Key, double> measured;
  Key key{text, family, pixel_size, weight, letter_spacing};
  if (auto hit = measured.find(key); hit != measured.end()) return hit->second;
  double widest = 0;
  // Without wrapping only line feeds end a line, so a text of several lines gives the width of its
  // widest one.
  lay_out(text, font_of(family, pixel_size, weight, letter_spacing), QTextOption::NoWrap, FLT_MAX,
          [&](const QTextLine& line) { widest = std::max(widest, double(line.naturalTextWidth())); });
  if (measured.size() >= 4096) measured.clear();
  measured.emplace(std::move(key), widest);
  return widest;
}

int Metrics::line_count(const QString& text, const QString& family, int pixel_size, int weight, double width) {
  int lines = 0;
  // A Text item of no width does not wrap.
  bool wraps = width > 0;
  lay_out(text, font_of(family, pixel_size, weight, 0), wraps ? QTextOption::WordWrap : QTextOption::NoWrap,
          wraps ? width : FLT_MAX, [&](const QTextLine&) { ++lines; });
  return std::max(lines, 1);
}
