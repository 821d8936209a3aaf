// Small helpers the shell's handlers share.
#pragma once

#include <string>

#include <QString>
#include <QVariant>
#include <QVariantList>

#include "app/ui/foundation/rows.h"

inline QString q(const std::string& s) { return QString::fromStdString(s); }

// Menu rows from records with a key, an icon and a title.
template <class List>
QVariantList menu_rows(const List& list) {
  QVariantList rows;
  for (const auto& m : list)
    rows.push_back(QVariant::fromValue(MenuEntry{.key = q(m.key), .icon = q(m.icon), .title = q(m.title)}));
  return rows;
}
