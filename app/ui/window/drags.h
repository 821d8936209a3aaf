// Drag and drop between the window, the recording rows and the sidebar.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

class Drags : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  GLOBAL_PROPERTY(QString, target)

 public:
  explicit Drags(QObject* parent = nullptr) : QObject(parent) {}

  // Answered by the logic; QVariant() while no handler is bound.
  std::function<QVariant(QString)> on_payload;
  Q_INVOKABLE QVariant payload(const QString& id) const { return on_payload ? on_payload(id) : QVariant(); }

  // Answered by the logic; bool() while no handler is bound.
  std::function<bool(QVariant)> on_is_recording;
  Q_INVOKABLE bool is_recording(const QVariant& data) const { return on_is_recording ? on_is_recording(data) : bool(); }

  // Answered by the logic; bool() while no handler is bound.
  std::function<bool(QVariant)> on_has_audio;
  Q_INVOKABLE bool has_audio(const QVariant& data) const { return on_has_audio ? on_has_audio(data) : bool(); }

 signals:
  void filed(const QString& folder, const QVariant& data);
  void files_dropped(const QVariant& data);
};
