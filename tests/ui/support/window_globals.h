// Stand-ins for the window's other globals that foundation widgets read
// (Words, Note), registered under their module so the widgets load alone.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;

namespace ui_test {

class FakeWords : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  // false: answers empty texts, as an unbound handler does.
  bool bound = true;
  // The text without its last word; empty for a single word.
  Q_INVOKABLE QString but_last(const QString& text) const;
  // A line break in place of the space before the second-to-last word.
  Q_INVOKABLE QString pushed(const QString& text) const;
};

class FakeNote : public QObject {
  Q_OBJECT
  Q_PROPERTY(qreal split MEMBER split NOTIFY split_changed)
  Q_PROPERTY(QVariantList tabs MEMBER tabs NOTIFY tabs_changed)
  Q_PROPERTY(bool show_tabs MEMBER show_tabs NOTIFY show_tabs_changed)
 public:
  using QObject::QObject;
  qreal split = 0.5;
  QVariantList tabs;
  bool show_tabs = false;
 signals:
  void split_changed();
  void tabs_changed();
  void show_tabs_changed();
  void split_dragged(double share);
  void split_reset();
  void tab_picked(const QString& tab);
  void item_clicked(const QString& key);
};

void register_window_globals();
FakeNote* note_of(QQmlEngine& engine);
FakeWords* words_of(QQmlEngine& engine);

}  // namespace ui_test
