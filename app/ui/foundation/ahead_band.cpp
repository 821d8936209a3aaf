/*
 * Waits for one swapped frame of the window, then raises value to full through a zero timer that
 * restarts itself until the end is reached.
 */
#include "app/ui/foundation/ahead_band.h"

#include <algorithm>

AheadBand::AheadBand(QObject* parent) : QObject(parent) {
  slice_.setSingleShot(true);
  slice_.setInterval(0);
  QObject::connect(&slice_, &QTimer::timeout, this, &AheadBand::grow);
}

void AheadBand::set_window(QQuickWindow* window) {
  if (window == window_) return;
  QObject::disconnect(swapped_);
  window_ = window;
  emit window_changed();
  if (!window || growing_) return;
  // The render thread may swap: the answer is queued to this object's thread.
  swapped_ = QObject::connect(
      window, &QQuickWindow::frameSwapped, this,
      [this] {
        // More swaps may already be queued, and disconnecting does not recall them; growing_ turns
        // those away.
        QObject::disconnect(swapped_);
        if (growing_) return;
        growing_ = true;
        grow();
      },
      Qt::QueuedConnection);
}

void AheadBand::set_full(double full) {
  if (full == full_) return;
  full_ = full;
  emit full_changed();
  // Before the band is grown, a larger full is left to the coming slices and just a shrink is
  // applied at once.
  if (grown_) put(full_);
  else if (value_ > full_) put(full_);
}

void AheadBand::set_slices(int slices) {
  slices = std::max(slices, 1);
  if (slices == slices_) return;
  slices_ = slices;
  emit slices_changed();
}

void AheadBand::grow() {
  const double step = full_ / slices_;
  // A full of 1000 in 4 slices gives 250, 500, 750, 1000. The minimum step of 1 makes a tiny full
  // finish too.
  double next = std::min(value_ + std::max(step, 1.0), full_);
  if (next >= full_) {
    grown_ = true;
    next = full_;
  }
  put(next);
  if (!grown_) slice_.start();
}

void AheadBand::put(double value) {
  if (value == value_) return;
  value_ = value;
  emit value_changed();
}
