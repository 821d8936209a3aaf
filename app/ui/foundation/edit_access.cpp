/*
 * Gives a text input an accessible interface of its own. EditAccess enters its target in a map
 * shared by the whole process; the factory looks there and makes an EditAccessible for inputs it
 * finds. That interface reads the input through its properties and invokable methods. Changes of
 * text go back through the map to EditAccess::set_text, which writes the input and emits edited,
 * while selection and cursor changes act on the input directly.
 */
#include "app/ui/foundation/edit_access.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QHash>
#include <QQuickWindow>
#include <QRectF>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Keys are raw pointers that keep nothing alive, so an entry has to be removed when either the
// input or its EditAccess goes away; set_target and the destroyed handler see to that.
QHash<QObject*, EditAccess*>& served() {
  static QHash<QObject*, EditAccess*> map;
  return map;
}

// The accessible side of a served text input, through its public properties.
class EditAccessible : public QAccessibleObject,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface {
 public:
  explicit EditAccessible(QQuickItem* item) : QAccessibleObject(item), item_(item) {}

  // item_ is a QPointer and turns null when the input is destroyed, while assistive technology may
  // still hold this interface. That is why the methods here test it before use.
  bool isValid() const override { return item_ && QAccessibleObject::isValid(); }
  QWindow* window() const override { return item_ ? item_->window() : nullptr; }

  QAccessibleInterface* parent() const override {
    if (!item_) return nullptr;
    QQuickWindow* win = item_->window();
    QQuickItem* content = win ? win->contentItem() : nullptr;
    // Climbs to the nearest ancestor that has an interface, passing over plain layout items. The
    // climb stops at the window's content item, and the window itself then stands as the parent.
    for (QQuickItem* p = item_->parentItem(); p && p != content; p = p->parentItem())
      if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(p)) return iface;
    return win ? QAccessible::queryAccessibleInterface(win) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QAccessible::Role role() const override { return QAccessible::EditableText; }
  QAccessible::State state() const override {
    QAccessible::State st;
    if (!item_) {
      st.invalid = true;
      return st;
    }
    st.editable = true;
    st.focusable = true;
    st.selectableText = true;
    st.focused = item_->hasActiveFocus();
    st.readOnly = item_->property("readOnly").toBool();
    st.disabled = !item_->isEnabled();
    st.invisible = !item_->isVisible();
    return st;
  }

  QString text(QAccessible::Text t) const override {
    if (!item_) return {};
    if (t == QAccessible::Value) return content();
    if (t == QAccessible::Name) {
      // Looked up on each call instead of being stored, because the EditAccess can be destroyed or
      // replaced while this interface lives on.
      EditAccess* access = EditAccess::of(item_);
      return access ? access->name : QString();
    }
    return {};
  }
  void setText(QAccessible::Text t, const QString& value) override {
    if (t == QAccessible::Value) replace_all(value);
  }

  QRect rect() const override { return global(QRectF(0, 0, item_ ? item_->width() : 0, item_ ? item_->height() : 0)); }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (t == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleObject::interface_cast(t);
  }

  // Text.
  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    if (index != 0 || !item_) return;
    int a = item_->property("selectionStart").toInt(), b = item_->property("selectionEnd").toInt();
    if (a != b) *start = a, *end = b;
  }
  int selectionCount() const override {
    if (!item_) return 0;
    return item_->property("selectionStart").toInt() != item_->property("selectionEnd").toInt() ? 1 : 0;
  }
  void addSelection(int start, int end) override { select(start, end); }
  void removeSelection(int index) override {
    if (index == 0 && item_) QMetaObject::invokeMethod(item_, "deselect");
  }
  void setSelection(int index, int start, int end) override {
    if (index == 0) select(start, end);
  }
  int cursorPosition() const override { return item_ ? item_->property("cursorPosition").toInt() : 0; }
  void setCursorPosition(int position) override {
    if (item_) item_->setProperty("cursorPosition", clamp(position));
  }
  QString text(int start, int end) const override {
    QString s = content();
    // Offsets beyond the text are pulled to its ends. A reversed range yields an empty string
    // here, whereas replaceText swaps its ends.
    start = clamp(start), end = clamp(end);
    return end > start ? s.mid(start, end - start) : QString();
  }
  int characterCount() const override { return int(content().size()); }
  QRect characterRect(int offset) const override {
    QRectF r = at(offset);
    QRectF next = at(offset + 1);
    // The width is the distance to the next cursor position. It would be negative where that
    // position lies on a new line, so it is held at 0; at the end of the text both positions are
    // clamped to the same place, which also gives 0.
    r.setWidth(std::max(0.0, next.x() - r.x()));
    return global(r);
  }
  int offsetAtPoint(const QPoint& point) const override {
    if (!item_ || !item_->window()) return -1;
    QPointF local = item_->mapFromScene(item_->window()->mapFromGlobal(QPointF(point)));
    int n = characterCount();
    for (int i = 0; i < n; ++i) {
      QRectF r = at(i), next = at(i + 1);
      if (local.x() < (r.x() + next.x()) / 2) return i;
    }
    return n;
  }
  void scrollToSubstring(int, int) override {}
  // The whole text is reported as one run without attributes, whatever the offset.
  QString attributes(int offset, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    (void)offset;
    return {};
  }

  // Editing.
  void deleteText(int start, int end) override { replaceText(start, end, QString()); }
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  void replaceText(int start, int end, const QString& text) override {
    QString s = content();
    // Deletion and insertion come through here as well, with an empty text or an empty range. On
    // "hello", replacing 4 to 1 with "a" swaps the ends to 1 and 4 and gives "h" + "a" + "o" =
    // "hao".
    start = clamp(start), end = clamp(end);
    if (end < start) std::swap(start, end);
    replace_all(s.left(start) + text + s.mid(end));
  }

 private:
  // The input is reached by property and method name because TextInput and TextEdit have no public
  // C++ class in Qt; the names used here are ones both offer.
  QString content() const { return item_ ? item_->property("text").toString() : QString(); }
  int clamp(int offset) const { return std::clamp(offset, 0, characterCount()); }
  void select(int start, int end) {
    if (item_) QMetaObject::invokeMethod(item_, "select", Q_ARG(int, clamp(start)), Q_ARG(int, clamp(end)));
  }
  void replace_all(const QString& value) {
    // Text changes asked for from outside all pass this check, so a read-only or disabled input
    // ignores them without a report.
    if (!item_ || item_->property("readOnly").toBool() || !item_->isEnabled()) return;
    if (EditAccess* access = EditAccess::of(item_)) access->set_text(value);
  }
  // The cursor rectangle before `offset`, in the item's coordinates.
  QRectF at(int offset) const {
    QRectF r;
    if (item_)
      QMetaObject::invokeMethod(item_, "positionToRectangle", Q_RETURN_ARG(QRectF, r), Q_ARG(int, clamp(offset)));
    return r;
  }
  QRect global(const QRectF& local) const {
    if (!item_ || !item_->window()) return {};
    QRectF scene = item_->mapRectToScene(local);
    QPoint origin = item_->window()->mapToGlobal(scene.topLeft().toPoint());
    return QRect(origin, scene.size().toSize());
  }

  QPointer<QQuickItem> item_;
};

// Null for an object that is not in the map leaves the question to the other installed factories,
// so ordinary items keep their usual interfaces.
QAccessibleInterface* factory(const QString&, QObject* object) {
  if (auto* item = qobject_cast<QQuickItem*>(object); item && served().contains(object))
    return new EditAccessible(item);
  return nullptr;
}

}  // namespace

EditAccess::EditAccess(QObject* parent) : QObject(parent) {
  // Asked for every class of an object, most derived first, so it answers
  // before the toolkit's own factory does for the served inputs.
  QAccessible::installFactory(factory);
}

// Takes the map entry out, since of would otherwise hand out a dangling pointer.
EditAccess::~EditAccess() { set_target(nullptr); }

void EditAccess::set_target(QQuickItem* item) {
  if (target_ == item) return;
  // Another EditAccess may have taken over the same input and overwritten the entry; the
  // comparison leaves that newer entry in place.
  if (target_ && served().value(target_) == this) served().remove(target_);
  disconnect(gone_);
  target_ = item;
  if (item) {
    // The entry must exist before the lookups below, as the factory answers just for objects it
    // finds in the map.
    served().insert(item, this);
    // The raw pointer is captured as a key: a QPointer such as target_ already reads null when
    // destroyed is emitted. Dropping the entry also keeps a later object at the same address from
    // being taken for this input.
    gone_ = connect(item, &QObject::destroyed, this, [this, item] {
      if (served().value(item) == this) served().remove(item);
    });
    // The toolkit may have made its own interface for the input while it was
    // being built: drop that one, so the next lookup makes ours.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(item);
    if (iface && !dynamic_cast<EditAccessible*>(iface)) {
      QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
      QAccessible::queryAccessibleInterface(item);
    }
  }
  emit target_changed();
}

void EditAccess::set_text(const QString& text) {
  if (!target_) return;
  // The text is set before edited goes out, so a handler that reads the input finds the new value.
  target_->setProperty("text", text);
  emit edited(text);
}

EditAccess* EditAccess::of(QObject* object) { return served().value(object, nullptr); }
