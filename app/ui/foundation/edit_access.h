// What assistive technology sees of a text input (a TextInput, or a TextEdit
// of one line or many): an editable text whose value is the input's text. A value, insertion, deletion or replacement
// set through it changes the text and then reports it as the user's edit;
// a selection asked for selects that range of the input.
//
//   TextInput { id: input }
//   EditAccess { target: input; onEdited: (text) => ... }
#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

class EditAccess : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickItem* target READ target WRITE set_target NOTIFY target_changed)
  // The input's accessible name; empty by default.
  Q_PROPERTY(QString name MEMBER name NOTIFY name_changed)

 public:
  explicit EditAccess(QObject* parent = nullptr);
  ~EditAccess() override;

  QQuickItem* target() const { return target_; }
  void set_target(QQuickItem* item);

  QString name;

  // Replaces the target's text and reports it as an edit.
  void set_text(const QString& text);

  // The EditAccess that serves `object`, if any.
  static EditAccess* of(QObject* object);

 signals:
  void target_changed();
  void name_changed();
  void edited(const QString& text);

 private:
  QPointer<QQuickItem> target_;
  QMetaObject::Connection gone_;
};
