// The plain row records that the controls show, put into their lists by the
// logic (the screens' own records are in app/ui/window/rows.h).
#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One row of a menu; an empty key cannot be chosen.
struct MenuEntry {
  Q_GADGET
  QML_VALUE_TYPE(menuEntry)
  Q_PROPERTY(QString key MEMBER key)
  Q_PROPERTY(QString icon MEMBER icon)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(bool separator MEMBER separator)

 public:
  QString key = {};
  QString icon = {};
  QString title = {};
  bool separator = false;
  bool operator==(const MenuEntry&) const = default;
};
