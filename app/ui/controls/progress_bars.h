// The bars of a progress line, painted as one picture: bar i of n is
// 3 wide with round ends, at x = i × (W − 3) / (n − 1), of a fixed share of
// the 14 px height, centred; the first done_count take done_color and, while
// animated, sway with the clock, never under 3 px. One picture a frame
// instead of an item per bar keeps a swaying line cheap, with either
// renderer.
#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

class ProgressBars : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int count READ count WRITE set_count NOTIFY count_changed)
  Q_PROPERTY(int done_count READ done_count WRITE set_done_count NOTIFY done_count_changed)
  Q_PROPERTY(bool animated READ animated WRITE set_animated NOTIFY animated_changed)
  Q_PROPERTY(double clock READ clock WRITE set_clock NOTIFY clock_changed)
  Q_PROPERTY(QColor done_color READ done_color WRITE set_done_color NOTIFY done_color_changed)
  Q_PROPERTY(QColor todo_color READ todo_color WRITE set_todo_color NOTIFY todo_color_changed)

 public:
  explicit ProgressBars(QQuickItem* parent = nullptr);

  int count() const { return count_; }
  int done_count() const { return done_count_; }
  bool animated() const { return animated_; }
  double clock() const { return clock_; }
  QColor done_color() const { return done_; }
  QColor todo_color() const { return todo_; }
  void set_count(int n);
  void set_done_count(int n);
  void set_animated(bool on);
  void set_clock(double t);
  void set_done_color(const QColor& c);
  void set_todo_color(const QColor& c);

  // Bar i's box in the item, and whether it counts as done.
  Q_INVOKABLE QRectF bar(int index) const;
  Q_INVOKABLE bool bar_done(int index) const { return index < done_count_; }
  Q_INVOKABLE QColor bar_color(int index) const { return bar_done(index) ? done_ : todo_; }

 signals:
  void count_changed();
  void done_count_changed();
  void animated_changed();
  void clock_changed();
  void done_color_changed();
  void todo_color_changed();

 protected:
  void paint(QPainter* painter) override;

 private:
  template <class T, class V>
  bool replaced(T& member, const V& value);

  int count_ = 2;
  int done_count_ = 0;
  bool animated_ = true;
  double clock_ = 0;
  QColor done_, todo_;
};
