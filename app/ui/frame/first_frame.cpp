#include "app/ui/frame/first_frame.h"

void FirstFrame::set_window(QQuickWindow* window) {
  if (window == window_) return;
  QObject::disconnect(swapped_);
  window_ = window;
  emit window_changed();
  if (!window || drawn_) return;
  // The render thread may swap: the answer is queued to this object's thread.
  swapped_ = QObject::connect(
      window, &QQuickWindow::frameSwapped, this,
      [this] {
        QObject::disconnect(swapped_);
        if (drawn_) return;
        drawn_ = true;
        emit drawn_changed();
      },
      Qt::QueuedConnection);
}
