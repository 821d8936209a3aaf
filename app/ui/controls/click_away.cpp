/*
 * Follows the target's focus and window by signal and keeps an event filter on that window only
 * while the target has the focus, so that a press outside the area can clear it.
 */
#include "app/ui/controls/click_away.h"

#include <QMouseEvent>
#include <QTouchEvent>

void ClickAway::set_target(QQuickItem* target) {
  if (target_ == target) return;
  if (target_) disconnect(target_, nullptr, this, nullptr);
  target_ = target;
  if (target_) {
    connect(target_, &QQuickItem::activeFocusChanged, this, &ClickAway::follow);
    connect(target_, &QQuickItem::windowChanged, this, &ClickAway::follow);
  }
  follow();
  emit target_changed();
}

void ClickAway::follow() {
  QQuickWindow* want = target_ && target_->hasActiveFocus() ? target_->window() : nullptr;
  if (want == watched_) return;
  if (watched_) watched_->removeEventFilter(this);
  watched_ = want;
  if (watched_) watched_->installEventFilter(this);
}

bool ClickAway::eventFilter(QObject* watched, QEvent* event) {
  if (watched != watched_ || !target_ || !target_->hasActiveFocus()) return false;
  QPointF at;
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
    at = static_cast<QMouseEvent*>(event)->scenePosition();
  else if (event->type() == QEvent::TouchBegin && !static_cast<QTouchEvent*>(event)->points().isEmpty())
    at = static_cast<QTouchEvent*>(event)->points().first().scenePosition();
  else
    return false;
  QQuickItem* area = area_ ? area_.data() : target_.data();
  // The press is in scene coordinates and has to be mapped into the area first. Clearing the focus
  // leads back to follow, which removes this filter.
  if (!area->contains(area->mapFromScene(at))) target_->setFocus(false);
  // Returning false lets the press go on to the item under it.
  return false;
}
