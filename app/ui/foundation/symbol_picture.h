// Draws a coverage-mask picture tinted with one colour, stretched over its box.
#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// Holds the mask as it was given beside a tinted copy derived from it. Both setters drop the copy
// and request a repaint, and paint makes it again when needed, so several changes before one paint
// cost a single tinting.
class SymbolPicture : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QImage image READ image WRITE set_image NOTIFY image_changed)
  Q_PROPERTY(QColor color READ color WRITE set_color NOTIFY color_changed)
  // The picture's size in pixels.
  Q_PROPERTY(int pixel_width READ pixel_width NOTIFY image_changed)
  Q_PROPERTY(int pixel_height READ pixel_height NOTIFY image_changed)

 public:
  explicit SymbolPicture(QQuickItem* parent = nullptr);

  QImage image() const { return image_; }
  void set_image(const QImage& image);
  QColor color() const { return color_; }
  void set_color(const QColor& color);
  int pixel_width() const { return image_.width(); }
  int pixel_height() const { return image_.height(); }

  void paint(QPainter* painter) override;

 signals:
  void image_changed();
  void color_changed();

 private:
  QImage image_;
  QColor color_{Qt::black};
  // Null means it must be made again; otherwise it matches the current image_ and color_.
  QImage tinted_;
};
