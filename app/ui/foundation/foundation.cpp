#include "app/ui/foundation/foundation.h"

#include <QByteArray>
#include <QFont>
#include <QFontDatabase>
#include <QQmlComponent>
#include <QQmlEngine>

#include <cstdio>
#include <future>

#include "app/text/fonts.h"

namespace foundation {

namespace {

void register_fonts() {
  for (const auto& f : text::font_files()) {
    // The bytes live as long as the program: no copy.
    auto data = QByteArray::fromRawData(f.bytes.data(), qsizetype(f.bytes.size()));
    if (QFontDatabase::addApplicationFontFromData(data) < 0)
      std::fprintf(stderr, "Could not load the font %.*s: the font data did not read.\n", int(f.name.size()),
                   f.name.data());
  }
  QFont::insertSubstitution(QStringLiteral("system-ui"), QStringLiteral("Inter"));
}

// The one registration, started once.
std::shared_future<void>& fonts() {
  static std::shared_future<void> registered = std::async(std::launch::async, register_fonts).share();
  return registered;
}

}  // namespace

void start_fonts() { (void)fonts(); }

void load_fonts() { fonts().wait(); }

void prepare(QQmlEngine& engine, Fonts wanted) {
  start_fonts();
  engine.addImportPath(QStringLiteral("qrc:/"));
  // Imported once now, so C++ can reach Theme and Icons before any screen loads.
  QQmlComponent c(&engine);
  c.setData("import QtQml\nimport Kavro.Foundation\nQtObject {}", QUrl(QStringLiteral("qrc:/kavro-prepare.qml")));
  delete c.create();
  if (wanted == Fonts::Loaded) load_fonts();
}

}  // namespace foundation
