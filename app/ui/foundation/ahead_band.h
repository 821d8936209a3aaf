// How far ahead of what a column shows it makes rows: nothing until its
// window has drawn the first frame after the band got that window (the frame
// that shows the column), then `full`, reached a step at a time in idle
// slices (one zero timer each), so that frame makes only the rows it shows
// and the rows ahead follow before the user can scroll to them. Once full,
// the band follows `full` at once (a resize).
#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class AheadBand : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickWindow* window READ window WRITE set_window NOTIFY window_changed)
  Q_PROPERTY(double full READ full WRITE set_full NOTIFY full_changed)
  Q_PROPERTY(int slices READ slices WRITE set_slices NOTIFY slices_changed)
  Q_PROPERTY(double value READ value NOTIFY value_changed)

 public:
  explicit AheadBand(QObject* parent = nullptr);

  QQuickWindow* window() const { return window_; }
  void set_window(QQuickWindow* window);
  double full() const { return full_; }
  void set_full(double full);
  // The number of slices the band grows in (at least 1).
  int slices() const { return slices_; }
  void set_slices(int slices);
  double value() const { return value_; }

 signals:
  void window_changed();
  void full_changed();
  void slices_changed();
  void value_changed();

 private:
  void grow();
  void put(double value);

  QPointer<QQuickWindow> window_;
  QMetaObject::Connection swapped_;
  QTimer slice_;
  double full_ = 0;
  double value_ = 0;
  int slices_ = 4;
  bool growing_ = false;  // past the frame: growing or grown
  bool grown_ = false;
};
