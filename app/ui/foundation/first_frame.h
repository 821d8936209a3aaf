// Tells QML once its window has drawn its first frame, on the main thread:
// what the first frame does not need is made after it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

class FirstFrame : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickWindow* window READ window WRITE set_window NOTIFY window_changed)
  Q_PROPERTY(bool drawn READ drawn NOTIFY drawn_changed)

 public:
  explicit FirstFrame(QObject* parent = nullptr) : QObject(parent) {}

  QQuickWindow* window() const { return window_; }
  void set_window(QQuickWindow* window);
  bool drawn() const { return drawn_; }

 signals:
  void window_changed();
  void drawn_changed();

 private:
  QPointer<QQuickWindow> window_;
  QMetaObject::Connection swapped_;
  bool drawn_ = false;
};
