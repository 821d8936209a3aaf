#include "app/ui/foundation/first_frame.h"

namespace {
constexpr const char* kDrawn = "kavro_first_frame_drawn";
}

void FirstFrame::set_window(QQuickWindow* window) {
  if (window == window_) return;
  QObject::disconnect(swapped_);
  window_ = window;
  emit window_changed();
  if (!window || drawn_) return;
  // A window that drew before this object came (a screen made later) has
  // its first frame behind it.
  if (window->property(kDrawn).toBool()) {
    drawn_ = true;
    emit drawn_changed();
    return;
  }
  // The render thread may swap: the answer is queued to this object's thread.
  swapped_ = QObject::connect(
      window, &QQuickWindow::frameSwapped, this,
      [this] {
        QObject::disconnect(swapped_);
        if (window_) window_->setProperty(kDrawn, true);
        if (drawn_) return;
        drawn_ = true;
        emit drawn_changed();
      },
      Qt::QueuedConnection);
}
