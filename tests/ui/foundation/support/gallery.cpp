// Renders a page with every foundation widget to a PNG, at scale 2.
// Usage: kavro-gallery [out.png [x y width height]] (the box in logical pixels)
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQuickWindow>
#include <QTest>

#include <cstdio>
#include <cstdlib>

#include "app/text/text.h"
#include "tests/support/scene.h"

namespace {

// A note-like paragraph broken and placed by the text module, as the note view does.
QVariantList measured_lines() {
  text::Style style;
  style.size = 14;
  auto spans = text::markdown(
      "The team agreed to **ship the importer on Friday**, after one more pass over the "
      "« dictionary » spellings and a check of the 12:30 call notes.",
      style, 0);
  text::Span clock;
  clock.text = "12:30";
  clock.size = 12;
  clock.weight = 500;
  clock.tabular = true;
  clock.tone = 2;
  spans.push_back(text::Span{.text = " "});
  spans.push_back(clock);
  auto lines = text::wrap(spans, 380);
  auto stacked = text::stack(lines, 14, 4);
  QVariantList out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    QVariantList runs;
    for (const auto& p : lines[i])
      runs.append(QVariantMap{{"icon", p.icon ? QString::fromStdString(p.icon->name) : QString()},
                              {"text", QString::fromStdString(p.text)},
                              {"size", p.size},
                              {"icon_size", p.icon ? p.icon->size : 0.f},
                              {"icon_weight", p.icon ? int(p.icon->weight) : 0},
                              {"tone", p.tone},
                              {"weight", int(p.weight)},
                              {"width", p.width},
                              {"x", p.x},
                              {"marked", p.marked},
                              {"tabular", p.figures}});
    out.append(QVariantMap{{"runs", runs}, {"size", stacked.lines[i].second}, {"y", stacked.lines[i].first}});
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_SCALE_FACTOR", "2");
  ui_test::ensure_app();
  QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("foundation-gallery.png");

  QFile page(QStringLiteral(KAVRO_SOURCE_DIR "/tests/ui/foundation/support/gallery.qml"));
  if (!page.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "Could not read the gallery page: %s\n", qPrintable(page.errorString()));
    return 1;
  }
  ui_test::Scene scene;
  scene.install_icons();
  QQuickItem* root = scene.load(QString::fromUtf8(page.readAll()));
  if (!root) return 1;
  root->setProperty("measured", measured_lines());

  QQuickWindow window;
  window.setColor(Qt::white);
  window.resize(int(root->width()), int(root->height()));
  root->setParentItem(window.contentItem());
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) {
    std::fprintf(stderr, "Could not show the gallery window.\n");
    return 1;
  }
  QTest::qWait(50);
  QImage image = window.grabWindow();
  if (argc > 5) {
    double r = double(image.width()) / window.width();
    image = image.copy(int(atof(argv[2]) * r), int(atof(argv[3]) * r), int(atof(argv[4]) * r),
                       int(atof(argv[5]) * r));
  }
  if (image.isNull() || !image.save(out)) {
    std::fprintf(stderr, "Could not write %s.\n", qPrintable(out));
    return 1;
  }
  std::printf("%s: %dx%d\n", qPrintable(out), image.width(), image.height());
  return 0;
}
