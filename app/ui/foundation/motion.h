// Whether the desktop asks for reduced motion: the GTK setting
// gtk-enable-animations=false in $XDG_CONFIG_HOME/gtk-3.0/settings.ini (or
// gtk-4.0), read once per window's engine. Animations run only while false.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Motion : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool reduced MEMBER reduced NOTIFY reduced_changed)

 public:
  explicit Motion(QObject* parent = nullptr);

  bool reduced = false;

  // True when a GTK settings file under `config_home` turns animations off.
  static bool reduced_in(const QString& config_home);

 signals:
  void reduced_changed();
};
