/*
 * Paints a row of rounded bars whose boxes and colours are worked out from the index at each
 * paint, with nothing stored per bar. Setters store the value and schedule a repaint before they
 * signal, and an equal value does neither.
 */
#include "app/ui/controls/progress_bars.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kShape[22] = {0.35, 0.6, 0.95, 0.55, 0.8, 0.4, 0.7, 1.0, 0.6, 0.35, 0.8,
                               0.5,  0.95, 0.4, 0.6,  0.8, 0.35, 0.7, 0.5, 0.9, 0.4, 0.6};
constexpr double kLine = 14;
constexpr double kBar = 3;

}  // namespace

// Takes the value and asks for a new picture when it differs.
template <class T, class V>
bool ProgressBars::replaced(T& member, const V& value) {
  if (member == value) return false;
  member = value;
  update();
  return true;
}

ProgressBars::ProgressBars(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  // A new size is painted again.
  connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
}

void ProgressBars::set_count(int v) {
  if (replaced(count_, v)) emit count_changed();
}
void ProgressBars::set_done_count(int v) {
  if (replaced(done_count_, v)) emit done_count_changed();
}
void ProgressBars::set_animated(bool v) {
  if (replaced(animated_, v)) emit animated_changed();
}
void ProgressBars::set_clock(double v) {
  if (replaced(clock_, v)) emit clock_changed();
}
void ProgressBars::set_done_color(const QColor& v) {
  if (replaced(done_, v)) emit done_color_changed();
}
void ProgressBars::set_todo_color(const QColor& v) {
  if (replaced(todo_, v)) emit todo_color_changed();
}

QRectF ProgressBars::bar(int i) const {
  // The double modulo brings a negative index into the table too: -1 gives (-1 + 22) % 22 = 21.
  double h = kLine * kShape[((i % 22) + 22) % 22];
  // The factor stays within 0.45 and 1, so a bar never sways above its still height. A share of
  // 0.35 gives 4.9, which could sink to about 2.2 and is then raised to 3.
  if (animated_ && i < done_count_)
    h *= 0.725 + 0.275 * std::sin(6.5 * clock_ + 1.9 * i) * std::cos(2.3 * clock_ + 0.7 * i);
  h = std::max(h, 3.0);
  // With width 103 and 5 bars, x runs 0, 25, 50, 75, 100, so the last bar ends at the right edge.
  // A single bar would divide by zero and sits at 0 instead.
  double x = count_ > 1 ? i * (width() - kBar) / (count_ - 1) : 0;
  return {x, (kLine - h) / 2, kBar, h};
}

void ProgressBars::paint(QPainter* painter) {
  painter->setRenderHint(QPainter::Antialiasing, true);
  painter->setPen(Qt::NoPen);
  for (int i = 0; i < count_; ++i) {
    painter->setBrush(bar_color(i));
    painter->drawRoundedRect(bar(i), kBar / 2, kBar / 2);
  }
}
