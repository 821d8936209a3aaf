// Two pure text functions the paragraphs use so a last word never stands
// alone on its line. Stateless.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <string>
#include <string_view>

namespace words {

// The text without its last word and the blanks before it; empty when only
// one word (or blanks before it) is there.
std::string but_last(std::string_view text);
// The text with a line break in place of the space before its second-to-last
// word; the text unchanged when there is no such word.
std::string pushed(std::string_view text);

}  // namespace words

class Words : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit Words(QObject* parent = nullptr) : QObject(parent) {}

  Q_INVOKABLE static QString but_last(const QString& text);
  Q_INVOKABLE static QString pushed(const QString& text);
};
