/*
 * Builds a span for the text module from a string and its font settings, then sums the span's
 * advances for a width, or wraps it and joins the lines; both methods use one helper, so widths
 * and breaks rest on the same values.
 */
#include "app/ui/foundation/measure.h"

#include <algorithm>

#include "app/text/text.h"

namespace {

text::Span span_of(const QString& s, double size, int weight, double spacing, int face) {
  text::Span span;
  span.text = s.toStdString();
  span.size = float(size);
  span.spacing = float(spacing);
  // Clamped before the cast, since a negative weight would turn into a large unsigned one.
  span.weight = std::uint16_t(std::clamp(weight, 1, 1000));
  span.face = face == 0 ? 0 : 1;
  return span;
}

}  // namespace

double Measure::width(const QString& s, double size, int weight, double spacing, int face) {
  if (s.isEmpty()) return 0;
  auto span = span_of(s, size, weight, spacing, face);
  auto adv = text::advances(span.size, span.spacing, span.weight, span.face, false, span.text);
  double sum = 0;
  for (const auto& [offset, a] : *adv) sum += a;
  return sum;
}

QString Measure::broken(const QString& s, double size, int weight, double spacing, double width,
                        int face) {
  if (s.isEmpty()) return s;
  auto lines = text::wrap({span_of(s, size, weight, spacing, face)}, float(width));
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) out += '\n';
    for (const auto& piece : lines[i]) out += piece.text;
  }
  return QString::fromStdString(out);
}
