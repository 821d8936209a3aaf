/*
 * Fills the speaker palette lazily into a mutable member that const readers share; speaker_color
 * reads through speaker_colors, so either may be called first.
 */
#include "app/ui/foundation/theme.h"

Theme::Theme(QObject* parent) : QObject(parent) {}

QVariantList Theme::speaker_colors() const {
  if (speaker_colors_.isEmpty()) {
    for (QRgb c : {0x1f1b16u, 0x7a6f5fu, 0xb3a893u, 0x564e42u, 0x9a8e7au})
      speaker_colors_.append(QColor::fromRgb(c));
  }
  return speaker_colors_;
}

QColor Theme::speaker_color(int index) const {
  if (index < 0) return accent;
  auto colors = speaker_colors();
  if (index >= colors.size()) return QColor(Qt::transparent);
  return colors[index].value<QColor>();
}
