// Text measured and broken into lines by the text module (HarfBuzz over the
// interface fonts, UAX #14 breaks), for widgets whose drawn lines must be the
// ones their measured widths promise. Stateless; main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Measure : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit Measure(QObject* parent = nullptr) : QObject(parent) {}

  // Width of `text` on one line; face 0 is Inter, any other Familjen Grotesk.
  Q_INVOKABLE static double width(const QString& text, double size, int weight, double spacing,
                                  int face = 0);
  // `text` with a line feed at each place where it breaks to fit `width`,
  // trailing spaces of each line dropped. Widths and sizes in one unit.
  Q_INVOKABLE static QString broken(const QString& text, double size, int weight, double spacing,
                                    double width, int face = 0);
};
