// Drops an item's keyboard focus when the pointer is pressed anywhere in its
// window outside a given area. A MouseArea or a tap elsewhere never takes the
// focus itself, so without this a text field that reports on focus loss would
// keep the focus through a click on a link, a switch or a segment.
#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

class ClickAway : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The item that holds the focus.
  Q_PROPERTY(QQuickItem* target READ target WRITE set_target NOTIFY target_changed)
  // Presses inside this item keep the focus; the target itself when not set.
  Q_PROPERTY(QQuickItem* area MEMBER area_ NOTIFY area_changed)

 public:
  explicit ClickAway(QObject* parent = nullptr) : QObject(parent) {}

  QQuickItem* target() const { return target_; }
  void set_target(QQuickItem* target);

 signals:
  void target_changed();
  void area_changed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Watches the target's window exactly while the target has the focus.
  void follow();

  QPointer<QQuickItem> target_;
  QPointer<QQuickItem> area_;
  QPointer<QQuickWindow> watched_;
};
