/*
 * Paints a tinted copy of the mask, made on the first paint after the image or colour changes and
 * reused until the next change, so resizing only rescales it.
 */
#include "app/ui/foundation/symbol_picture.h"

#include <QPainter>

SymbolPicture::SymbolPicture(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
}

void SymbolPicture::set_image(const QImage& image) {
  if (image.cacheKey() == image_.cacheKey() && image.size() == image_.size()) return;
  image_ = image;
  tinted_ = {};
  emit image_changed();
  update();
}

void SymbolPicture::set_color(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  tinted_ = {};
  emit color_changed();
  update();
}

void SymbolPicture::paint(QPainter* painter) {
  if (image_.isNull() || width() <= 0 || height() <= 0) return;
  if (tinted_.isNull()) {
    tinted_ = image_.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&tinted_);
    // SourceIn keeps the mask's alpha and replaces its colour: under an opaque colour, a
    // half-transparent pixel becomes that colour at half alpha.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(tinted_.rect(), color_);
  }
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  painter->drawImage(QRectF(0, 0, width(), height()), tinted_);
}
