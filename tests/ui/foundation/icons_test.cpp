#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "tests/support/scene.h"

using ui_test::Scene;

namespace {

// Some square of side × side pixels is fully drawn.
bool solid_patch(const QImage& img, int side) {
  for (int y = 0; y + side <= img.height(); ++y)
    for (int x = 0; x + side <= img.width(); ++x) {
      bool solid = true;
      for (int dy = 0; dy < side && solid; ++dy)
        for (int dx = 0; dx < side && solid; ++dx) solid = qAlpha(img.pixel(x + dx, y + dy)) >= 250;
      if (solid) return true;
    }
  return false;
}

// Every symbol name the screens' sources append ".fill" to or name with it:
// the ".fill" literals of app/ (QML and C++), and the sidebar's entries,
// which SidebarItem draws with ".fill" while highlighted.
std::set<std::string> filled_names_in_sources() {
  std::set<std::string> names;
  QRegularExpression literal(QStringLiteral(R"re("([a-z0-9.]+)\.fill")re"));
  QRegularExpression entry(QStringLiteral(R"re(\bicon:\s*"([a-z0-9.]+)")re"));
  QDirIterator it(QStringLiteral(KAVRO_SOURCE_DIR "/app"), {"*.qml", "*.cpp", "*.h"}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QString path = it.next();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) continue;
    QString text = QString::fromUtf8(f.readAll());
    for (auto m = literal.globalMatch(text); m.hasNext();) names.insert(m.next().captured(1).toStdString());
    if (path.endsWith("/sidebar/Sidebar.qml"))
      for (auto m = entry.globalMatch(text); m.hasNext();) names.insert(m.next().captured(1).toStdString());
  }
  return names;
}

}  // namespace

TEST(FilledIcons, EveryFillNameDrawsItsOwnFilledForm) {
  ui_test::ensure_app();
  icons::Icons cache;
  ASSERT_EQ(icons::filled_symbols().size(), 32u);
  for (std::string_view bare : icons::filled_symbols()) {
    std::string name = std::string(bare) + ".fill";
    auto svg = icons::line_data(name);
    ASSERT_TRUE(svg) << name << " has no filled form in symbols.tsv";
    EXPECT_TRUE(svg->contains("fill=\"currentColor\"")) << name;
    EXPECT_FALSE(svg->contains("stroke")) << name;
    ASSERT_TRUE(icons::line_data(bare)) << bare << " has no outline";
    // Drawn filled: a solid patch over twice a stroke wide, which no outline has.
    auto filled = cache.symbol(QString::fromStdString(name), 400, 13, 2);
    auto outline = cache.symbol(QString::fromUtf8(bare.data(), bare.size()), 400, 13, 2);
    ASSERT_FALSE(filled.image.isNull()) << name;
    EXPECT_EQ(filled.image.size(), outline.image.size()) << name;
    EXPECT_TRUE(solid_patch(filled.image, 5)) << name;
    EXPECT_FALSE(solid_patch(outline.image, 5)) << bare;
  }
}

TEST(FilledIcons, TheScreensNameOnlySymbolsWithAFilledForm) {
  auto names = filled_names_in_sources();
  // The scan sees what it is meant to: literals, the sidebar and the list header.
  for (const char* seen : {"stop", "arrowtriangle.right", "checklist", "character.book.closed", "tray.and.arrow.down"})
    EXPECT_TRUE(names.contains(seen)) << seen;
  for (const std::string& name : names)
    EXPECT_TRUE(icons::has_own_fill(name)) << name << ".fill is named on a screen and has no filled form";
  EXPECT_FALSE(icons::has_own_fill("calendar"));
  EXPECT_FALSE(icons::has_own_fill("mic.fill"));
}

TEST(LineIcons, TableCoversEverySymbolAndOnlyIt) {
  ui_test::ensure_app();
  for (const char* name : {"mic", "checkmark", "questionmark.circle", "chevron.up.chevron.down",
                           "bubble.left.and.bubble.right", "eurosign.circle", "person.wave.2",
                           "stop", "arrowtriangle.right", "calendar", "timer", "questionmark"}) {
    auto svg = icons::line_data(name);
    ASSERT_TRUE(svg) << name;
    EXPECT_TRUE(svg->contains("viewBox=\"0 0 24 24\"")) << name;
    EXPECT_TRUE(svg->contains("stroke-width=\"2\"")) << name;
  }
  for (const char* name : {"", "nothing.like.this", "../mic", "mic.svg", "MIC", "calendar.fill", ":/kavro/icons/mic"})
    EXPECT_FALSE(icons::line_data(name)) << name;
}

TEST(LineIcons, CacheDrawsOncePerKeyAndFallsBack) {
  ui_test::ensure_app();
  icons::Icons cache;
  auto a = cache.symbol("questionmark.circle.fill", 400, 13, 2);
  EXPECT_EQ(cache.drawn_count(), 1);
  auto b = cache.symbol("questionmark.circle.fill", 400, 13, 2);
  EXPECT_EQ(cache.drawn_count(), 1);
  EXPECT_EQ(a.image.cacheKey(), b.image.cacheKey());
  auto c = cache.symbol("questionmark.circle.fill", 400, 13, 1);
  EXPECT_EQ(cache.drawn_count(), 2);
  // Line icons: a square of 1.25 × size points, descent 0.25 × size.
  EXPECT_EQ(a.image.width(), int(std::ceil(1.25 * 13 * 2)));
  EXPECT_EQ(c.image.width(), int(std::ceil(1.25 * 13)));
  EXPECT_FLOAT_EQ(a.descent, 0.25f * 13);
  EXPECT_FLOAT_EQ(a.width, 1.25f * 13);
  // A coverage mask: black, some pixels drawn.
  bool any = false;
  for (int y = 0; y < a.image.height(); ++y)
    for (int x = 0; x < a.image.width(); ++x) {
      QRgb p = a.image.pixel(x, y);
      EXPECT_EQ(qRed(p) | qGreen(p) | qBlue(p), 0);
      any |= qAlpha(p) > 0;
    }
  EXPECT_TRUE(any);

  auto pause = cache.symbol("pause.circle.fill", 600, 12, 2);
  EXPECT_FALSE(pause.image.isNull());
  EXPECT_FLOAT_EQ(pause.descent, 3);

  // A symbol only a preference names, without a filled form: its outline.
  auto calendar = cache.symbol("calendar.fill", 400, 13, 2);
  EXPECT_FALSE(calendar.image.isNull());
  EXPECT_EQ(calendar.image, cache.symbol("calendar", 400, 13, 2).image);

  for (const char* unknown : {"no.such.symbol", "no.such.symbol.fill"}) {
    int before = cache.drawn_count();
    auto none = cache.symbol(unknown, 400, 13, 2);
    EXPECT_TRUE(none.image.isNull());
    EXPECT_EQ(none.descent, 0);
    EXPECT_EQ(none.width, 0);
    cache.symbol(unknown, 400, 13, 2);
    EXPECT_EQ(cache.drawn_count(), before + 1) << unknown;
  }
  // Sizes that round to no pixel draw nothing.
  EXPECT_TRUE(cache.symbol("plus", 400, 0, 2).image.isNull());
}

TEST(Icon, BoxFromThePictureCentredOnPhysicalPixels) {
  Scene s;
  ASSERT_TRUE(s.load(R"(Item {
    Icon { objectName: "bare"; name: "checkmark" }
    Icon { objectName: "boxed"; name: "checkmark"; width: 20; height: 20 }
    Icon { objectName: "none"; name: "no.such.symbol" }
    Icon { objectName: "empty" }
  })"));
  // Without handlers nothing draws and the box is empty.
  EXPECT_EQ(s.num("bare", "box_width"), 0);
  EXPECT_EQ(s.num("bare", "descent"), 0);
  s.install_icons();
  EXPECT_EQ(s.num("bare", "box_width"), 33 / 2.0);  // ceil(1.25 × 13 × 2) px
  EXPECT_EQ(s.num("bare", "width"), 16.5);
  EXPECT_EQ(s.num("bare", "descent"), 3.25);
  EXPECT_EQ(s.num("bare", "baseline_y"), 16.5 - 3.25);
  auto* pic = s.find("boxed")->childItems().at(0);
  EXPECT_EQ(pic->x(), 2.0);  // floor(2 × 1.75 + 0.5) / 2
  EXPECT_EQ(pic->y(), 2.0);
  EXPECT_EQ(s.num("none", "box_width"), 0);
  EXPECT_EQ(s.num("empty", "box_width"), 0);

  s.theme().scale = 1.0;
  emit s.theme().scale_changed();
  EXPECT_EQ(s.num("bare", "box_width"), 17);  // ceil(16.25) px
  EXPECT_EQ(pic->x(), 2.0);                   // floor(1.5 + 0.5)

  s.icons().square_boxes = true;
  emit s.icons().square_boxes_changed();
  EXPECT_EQ(s.num("bare", "box_width"), 16.25);
  EXPECT_EQ(s.num("bare", "box_height"), 16.25);
}

TEST(IconLabel, LineHeightAndIconOnTheCapitals) {
  Scene s;
  s.install_icons();
  ASSERT_TRUE(s.load(R"(IconLabel { objectName: "l"; icon: "checkmark"; text: "done"; size: 13 })"));
  EXPECT_EQ(s.num("l", "height"), 16);
  auto kids = s.find("l")->childItems();
  ASSERT_EQ(kids.size(), 2);
  double h = kids[0]->height();  // 16.5
  double expect = std::floor(2 * (13 - 13 * 1490.0 / 2048 * 0.5 - h * 0.5) + 0.5) / 2;
  EXPECT_EQ(kids[0]->y(), expect);
  EXPECT_EQ(kids[1]->x(), h + 8);
  EXPECT_EQ(s.num("l", "natural_width"), h + 8 + kids[1]->property("natural_width").toDouble());
}

TEST(LineIcons, HeavierWeightsDrawBolder) {
  ui_test::ensure_app();
  icons::Icons cache;
  auto coverage = [](const QImage& img) {
    long sum = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) sum += qAlpha(img.pixel(x, y));
    return sum;
  };
  long regular = coverage(cache.symbol("checkmark", 400, 13, 2).image);
  long bold = coverage(cache.symbol("checkmark", 700, 13, 2).image);
  EXPECT_GT(bold, regular * 11 / 10);
  // The stored text stays as shipped.
  EXPECT_TRUE(icons::line_data("checkmark")->contains("stroke-width=\"2\""));
}

// Pictures drawn ahead on another thread are the ones a lookup draws: the
// same pixels, depth and advance, failures and empty sizes included. A lookup
// of one while the batch is being drawn waits for it instead of drawing it
// again; a symbol outside the batch is drawn at once.
TEST(LineIcons, PicturesDrawnAheadAreTheOnesALookupDraws) {
  ui_test::ensure_app();
  const ::Icons::Wanted wanted = {{"checkmark", 11, 700},     {"play.fill", 13, 700},      {"calendar.fill", 11, 400},
                                  {"folder", 11, 400},        {"no.such.symbol", 13, 400}, {"plus", 0, 400},
                                  {"chevron.down", 8, 700},   {"questionmark", 11, 700}};
  for (float scale : {1.0f, 2.0f}) {
    SCOPED_TRACE(testing::Message() << "scale " << scale);
    icons::Icons ahead, here;
    ahead.draw_ahead(wanted, scale);
    for (const auto& [name, size, weight] : wanted) {
      SCOPED_TRACE(name.toStdString());
      icons::Drawn a = ahead.symbol(name, weight, size, scale), b = here.symbol(name, weight, size, scale);
      EXPECT_EQ(a.image, b.image);
      EXPECT_EQ(a.image.isNull(), b.image.isNull());
      EXPECT_EQ(a.descent, b.descent);
      EXPECT_EQ(a.width, b.width);
    }
    EXPECT_EQ(ahead.drawn_count(), 0);
    EXPECT_EQ(ahead.drawn_ahead(), int(wanted.size()));
    // Drawn already: nothing is drawn ahead again; another symbol is drawn here.
    ahead.draw_ahead(wanted, scale);
    EXPECT_EQ(ahead.symbol("checkmark", 700, 11, scale).image, here.symbol("checkmark", 700, 11, scale).image);
    EXPECT_EQ(ahead.symbol("clock", 400, 11, scale).image, here.symbol("clock", 400, 11, scale).image);
    EXPECT_EQ(ahead.drawn_count(), 1);
    EXPECT_EQ(ahead.drawn_ahead(), int(wanted.size()));
  }
}
