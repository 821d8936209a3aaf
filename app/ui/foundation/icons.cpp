/*
 * Turns a symbol name into a black mask with the symbol's alpha and keeps the result for later
 * lookups. The QML-facing object only forwards to its handlers; install() binds these to a shared
 * cache, which looks in its map first and otherwise draws from the symbol table's SVG files. A
 * batch asked for beforehand is drawn by a job, and a later lookup moves it into the map once it
 * is finished, or waits for it when it needs one of its keys. The map is touched on the caller's
 * thread only, so it has no lock.
 */
#include "app/ui/foundation/icons.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>

Icons::Icons(QObject* parent) : QObject(parent) {}

QImage Icons::symbol(const QString& name, double size, int weight, double scale) const {
  if (!symbol_) return {};
  return symbol_(name, float(size), weight, float(scale));
}

double Icons::descent(const QString& name, double size, int weight, double scale) const {
  if (!descent_) return 0;
  return descent_(name, float(size), weight, float(scale));
}

void Icons::draw_ahead(const QVariantList& wanted, double scale) const {
  if (!ahead_) return;
  Wanted out;
  for (const QVariant& entry : wanted) {
    QVariantList one = entry.toList();
    // An entry that is not a list of exactly three is passed over without an error; its picture is
    // then drawn when it is first looked up.
    if (one.size() == 3) out.emplace_back(one[0].toString(), one[1].toFloat(), one[2].toInt());
  }
  ahead_(std::move(out), float(scale));
}

void Icons::set_handlers(SymbolHandler symbol, DescentHandler descent, AheadHandler ahead) {
  symbol_ = std::move(symbol);
  descent_ = std::move(descent);
  ahead_ = std::move(ahead);
  // Counted up after all three handlers are in place, so a binding that runs on the signal already
  // asks the new ones.
  ++revision;
  emit revision_changed();
}

namespace icons {

namespace {

// symbol name -> line icon file, read once from the table.
const std::map<std::string, std::string, std::less<>>& symbol_table() {
  // The first caller reads the table and others wait for it, as C++ promises for a local static.
  // This matters because lookups also come from the job's thread. A table that does not open stays
  // empty for the whole run.
  static const auto table = [] {
    std::map<std::string, std::string, std::less<>> t;
    QFile f(QStringLiteral(":/kavro/icons/symbols.tsv"));
    if (!f.open(QIODevice::ReadOnly)) return t;
    for (const QByteArray& raw : f.readAll().split('\n')) {
      QByteArray line = raw.trimmed();
      if (line.isEmpty() || line.startsWith('#')) continue;
      int tab = line.indexOf('\t');
      // A line with no tab, or nothing before it, is skipped. Of two lines with the same name the
      // first one counts, since emplace does not overwrite.
      if (tab <= 0) continue;
      t.emplace(line.left(tab).toStdString(), line.mid(tab + 1).trimmed().toStdString());
    }
    return t;
  }();
  return table;
}

// The stroke a weight draws with: 2 units at the regular weight, heavier
// weights a little bolder, as symbols are. The stored text is not changed.
QByteArray weighted(const QByteArray& svg, int weight) {
  // Weight 400 gives 2.0, weight 700 gives 2 × (1 + 0.35 × 0.75) = 2.525, and weight 100 gives
  // 1.475. Weights outside 100 to 900 draw as the nearer end.
  double w = 2.0 * (1.0 + 0.35 * (std::clamp(weight, 100, 900) - 400) / 400.0);
  QByteArray out = svg;
  // Only this exact attribute text is replaced; a stroke of another width in the file keeps it at
  // all weights.
  out.replace("stroke-width=\"2\"", "stroke-width=\"" + QByteArray::number(w, 'f', 3) + "\"");
  return out;
}

QImage render_line_icon(const QByteArray& svg, float size, float scale, int weight) {
  QSvgRenderer renderer(weighted(svg, weight));
  if (!renderer.isValid()) return {};
  // The picture is a square 1.25 times the size: size 16 at scale 1.5 gives 30 pixels, size 13 at
  // scale 1 gives 16.25, so 17. draw() uses the same factor for the width it reports.
  int px = int(std::ceil(1.25 * double(size) * double(scale)));
  if (px < 1) return {};
  QImage img(px, px, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    renderer.render(&p, QRectF(0, 0, px, px));
  }
  // A coverage mask: the drawn alpha, black.
  for (int y = 0; y < img.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) row[x] = qRgba(0, 0, 0, qAlpha(row[x]));
  }
  return img;
}

bool ends_with_fill(std::string_view name) { return name.ends_with(".fill"); }

// Names stand here without ".fill", because has_own_fill() is asked after the suffix is cut off.
// Keep the array's size equal to the number of names: spare places would be empty names.
constexpr std::array<std::string_view, 32> kFilled{
    // named with ".fill" by the screens
    "exclamationmark.triangle", "questionmark.circle", "play", "checkmark.circle", "pause.circle", "pause",
    "tray.and.arrow.down", "arrowtriangle.right", "stop", "mic", "bubble.left.and.bubble.right",
    // the sidebar's entries, filled while highlighted
    "checklist", "character.book.closed",
    // the twenty folder icons
    "folder", "person", "person.2", "person.3", "briefcase", "building.2", "house", "brain.head.profile", "phone",
    "chart.bar", "lightbulb", "megaphone", "hammer", "eurosign.circle", "book.closed", "star", "heart", "flag", "leaf"};

}  // namespace

std::span<const std::string_view> filled_symbols() { return kFilled; }

bool has_own_fill(std::string_view bare) {
  return std::find(kFilled.begin(), kFilled.end(), bare) != kFilled.end();
}

std::optional<QByteArray> line_data(std::string_view name) {
  const auto& table = symbol_table();
  auto it = table.find(name);
  if (it == table.end()) return std::nullopt;
  QFile f(QStringLiteral(":/kavro/icons/%1.svg").arg(QString::fromStdString(it->second)));
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  return f.readAll();
}

namespace sf {
std::optional<Drawn> draw(std::string_view, int, float, float) { return std::nullopt; }
}  // namespace sf

namespace {

// Draws one symbol; any thread.
Drawn draw(const std::string& name, int weight, float size, float scale) {
  // A view into `name`, so cutting the suffix copies nothing; `name` must outlive it.
  std::string_view bare = name;
  if (ends_with_fill(bare)) bare.remove_suffix(5);
  // Only a symbol without a filled form of its own (one a preference names)
  // is drawn as its outline; the fixed set draws its filled form or nothing.
  bool outline = bare.size() != name.size() && !has_own_fill(bare);

  // The full name comes first, the outline only after it. "leaf.fill" is in the fixed set, so
  // without its own file it gives an empty picture, while "cloud.fill" would be tried again as
  // "cloud".
  std::optional<Drawn> drawn = sf::draw(name, weight, size, scale);
  if (!drawn && outline) drawn = sf::draw(bare, weight, size, scale);
  if (!drawn) {
    auto svg = line_data(name);
    if (!svg && outline) svg = line_data(bare);
    if (svg) {
      QImage img = render_line_icon(*svg, size, scale, weight);
      // A quarter of the size lies below the baseline: size 16 gives a descent of 4 and a width of
      // 20. Both are in points, so the scale does not enter.
      if (!img.isNull()) drawn = Drawn{img, 0.25f * size, 1.25f * size};
    }
  }
  return drawn.value_or(Drawn{});
}

}  // namespace

Icons::~Icons() {
  if (ahead_) ahead_->wait();
}

Drawn Icons::symbol(const QString& qname, int weight, float size, float scale) {
  std::string name = qname.toStdString();
  // The floats go in by their bits, so two sizes share an entry only when they are exactly equal.
  // draw_ahead() must build its keys in the same way, or its pictures would not be found.
  Key key{name, std::bit_cast<std::uint32_t>(size), weight, std::bit_cast<std::uint32_t>(scale)};
  if (ahead_) take_ahead(key);
  if (auto hit = cache_.find(key); hit != cache_.end()) return hit->second;
  // Drawing happens between the failed find and the emplace; a nested lookup in that gap stops the
  // program.
  if (busy_) {
    std::fputs("icons: a lookup re-entered itself\n", stderr);
    std::abort();
  }
  busy_ = true;
  ++drawn_;
  Drawn entry = draw(name, weight, size, scale);
  cache_.emplace(std::move(key), entry);
  busy_ = false;
  return entry;
}

void Icons::draw_ahead(const ::Icons::Wanted& wanted, float scale) {
  // A batch counts as running until a symbol() call takes it in, even when its drawing is done.
  if (ahead_) return;
  std::vector<Key> keys;
  for (const auto& [name, size, weight] : wanted) {
    Key key{name.toStdString(), std::bit_cast<std::uint32_t>(size), weight, std::bit_cast<std::uint32_t>(scale)};
    // The set drops a symbol listed twice and tells take_ahead() which keys to wait for. The key
    // is moved away only after both checks have read it.
    if (!cache_.contains(key) && ahead_keys_.insert(key).second) keys.push_back(std::move(key));
  }
  if (keys.empty()) return;
  // The job owns its keys and does not capture `this`, so it shares neither the map nor the
  // counters with the cache's thread.
  ahead_ = Job<Batch>::start([keys = std::move(keys)] {
    Batch out;
    for (const Key& key : keys) {
      const auto& [name, size, weight, scale] = key;
      out.emplace_back(key, draw(name, weight, std::bit_cast<float>(size), std::bit_cast<float>(scale)));
    }
    return out;
  });
}

void Icons::take_ahead(const Key& key) {
  if (!ahead_->finished()) {
    // A key outside the running batch is not held up: the lookup goes on and draws it itself.
    if (!ahead_keys_.contains(key)) return;
    ahead_->wait();
  }
  // The bool from emplace adds 0 or 1, so only pictures that entered the cache are counted. If the
  // job hands over nothing, its symbols are drawn one by one when looked up.
  if (auto batch = ahead_->take())
    for (auto& [k, drawn] : *batch) ahead_taken_ += cache_.emplace(std::move(k), std::move(drawn)).second;
  ahead_.reset();
  ahead_keys_.clear();
}

void install(::Icons& global, std::shared_ptr<Icons> cache) {
  global.square_boxes = false;
  emit global.square_boxes_changed();
  // Each handler holds the shared pointer, so the cache lives as long as any window uses it.
  // Picture and depth are two lookups of one key: the first draws, the second finds the entry.
  // Note that the handlers take size before weight, the cache weight before size.
  global.set_handlers(
      [cache](const QString& name, float size, int weight, float scale) {
        return cache->symbol(name, weight, size, scale).image;
      },
      [cache](const QString& name, float size, int weight, float scale) {
        return cache->symbol(name, weight, size, scale).descent;
      },
      [cache](::Icons::Wanted wanted, float scale) { cache->draw_ahead(wanted, scale); });
}

}  // namespace icons
