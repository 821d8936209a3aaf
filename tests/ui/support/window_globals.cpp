/*
 * Gives QML tests a Words and a Note singleton under the Kavro.Window module. Call
 * register_window_globals before loading QML that reads them; repeat calls do nothing. Each engine
 * builds its own pair, and words_of and note_of fetch the very objects its QML sees.
 */
#include "tests/ui/support/window_globals.h"

#include <QQmlEngine>

namespace ui_test {

namespace {
QString trimmed_end(const QString& s) {
  qsizetype n = s.size();
  while (n > 0 && s[n - 1].isSpace()) --n;
  return s.left(n);
}
bool blank(const QString& s) { return s.trimmed().isEmpty(); }
}  // namespace

QString FakeWords::but_last(const QString& text) const {
  if (!bound) return {};
  QString t = trimmed_end(text);
  qsizetype sp = t.lastIndexOf(' ');
  if (sp < 0 || blank(t.left(sp))) return {};
  return trimmed_end(t.left(sp));
}

QString FakeWords::pushed(const QString& text) const {
  if (!bound) return {};
  QString h = trimmed_end(but_last(text));
  qsizetype sp = h.lastIndexOf(' ');
  if (sp < 0 || blank(h.left(sp))) return text;
  // h is a prefix of text, so sp fits both: "one two three" gives h "one two", sp 3, then "one", a
  // line break and "two three".
  return trimmed_end(h.left(sp)) + "\n" + text.mid(sp + 1);
}

void register_window_globals() {
  static bool done = false;
  if (done) return;
  done = true;
  qmlRegisterSingletonType<FakeWords>("Kavro.Window", 1, 0, "Words",
                                      [](QQmlEngine*, QJSEngine*) -> QObject* { return new FakeWords; });
  qmlRegisterSingletonType<FakeNote>("Kavro.Window", 1, 0, "Note",
                                     [](QQmlEngine*, QJSEngine*) -> QObject* { return new FakeNote; });
}

FakeWords* words_of(QQmlEngine& engine) {
  return engine.singletonInstance<FakeWords*>(qmlTypeId("Kavro.Window", 1, 0, "Words"));
}

FakeNote* note_of(QQmlEngine& engine) {
  return engine.singletonInstance<FakeNote*>(qmlTypeId("Kavro.Window", 1, 0, "Note"));
}

}  // namespace ui_test
