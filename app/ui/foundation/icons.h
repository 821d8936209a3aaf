// Symbol pictures for the interface. `Icons` is the per-window global the
// screens ask; `icons::Icons` is the one cache of drawn pictures per run that
// the shell installs on every window's global.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QVariant>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "core/job.h"

class Icons : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool square_boxes MEMBER square_boxes NOTIFY square_boxes_changed)
  // Goes up each time handlers are installed, so pictures are asked for again.
  Q_PROPERTY(int revision MEMBER revision NOTIFY revision_changed)

 public:
  using SymbolHandler = std::function<QImage(const QString& name, float size, int weight, float scale)>;
  using DescentHandler = std::function<float(const QString& name, float size, int weight, float scale)>;
  // Symbols (name, size, weight) a screen will show, to draw at a scale.
  using Wanted = std::vector<std::tuple<QString, float, int>>;
  using AheadHandler = std::function<void(Wanted wanted, float scale)>;

  explicit Icons(QObject* parent = nullptr);

  bool square_boxes = false;
  int revision = 0;

  // The picture of a symbol: black with the symbol's alpha; empty without a handler.
  Q_INVOKABLE QImage symbol(const QString& name, double size, int weight, double scale) const;
  // Depth of the symbol below its baseline in logical pixels; 0 without a handler.
  Q_INVOKABLE double descent(const QString& name, double size, int weight, double scale) const;
  // Has the pictures of `wanted` (a list of [name, size, weight]) drawn off
  // this thread, so a screen made later finds them; nothing without a handler.
  Q_INVOKABLE void draw_ahead(const QVariantList& wanted, double scale) const;

  void set_handlers(SymbolHandler symbol, DescentHandler descent, AheadHandler ahead = {});

 signals:
  void square_boxes_changed();
  void revision_changed();

 private:
  SymbolHandler symbol_;
  DescentHandler descent_;
  AheadHandler ahead_;
};

namespace icons {

// One drawn icon: a coverage mask, its depth below the baseline and its advance, in points.
struct Drawn {
  QImage image;
  float descent = 0;
  float width = 0;
};

// The SVG text of the icon that the symbol table gives a name (a line icon,
// or the filled form of a ".fill" name); none for a name the table does not
// hold (exact match).
std::optional<QByteArray> line_data(std::string_view name);

// The symbols whose ".fill" name has a filled form in the table: those the
// screens name with ".fill", the sidebar's entries (drawn filled while
// highlighted) and the twenty folder icons. Such a ".fill" name never falls
// back to the outline.
std::span<const std::string_view> filled_symbols();
bool has_own_fill(std::string_view bare);

namespace sf {
// The system's own symbols; this platform has none, so always none.
std::optional<Drawn> draw(std::string_view name, int weight, float size, float scale);
}  // namespace sf

// The cache of drawn icons, keyed by name, point size, weight and scale.
// Entries are never removed; a failure is cached too. Used on one thread;
// only the pictures drawn ahead are drawn on another.
class Icons {
 public:
  Icons() = default;
  Icons(const Icons&) = delete;
  Icons& operator=(const Icons&) = delete;
  // Waits for a batch still being drawn.
  ~Icons();

  Drawn symbol(const QString& name, int weight, float size, float scale);
  // Draws the symbols not drawn yet on a Job, so that a screen made later
  // finds them in the cache; a lookup of one of them while the job runs
  // waits for it. One batch at a time: a call while one runs does nothing.
  void draw_ahead(const ::Icons::Wanted& wanted, float scale);
  // How many times something was drawn on the cache's own thread (misses).
  int drawn_count() const { return drawn_; }
  // How many pictures were drawn ahead and taken into the cache.
  int drawn_ahead() const { return ahead_taken_; }

 private:
  using Key = std::tuple<std::string, std::uint32_t, std::int32_t, std::uint32_t>;
  using Batch = std::vector<std::pair<Key, Drawn>>;
  // Takes a finished batch into the cache, or waits for the running one
  // when it holds `key`.
  void take_ahead(const Key& key);

  std::map<Key, Drawn> cache_;
  std::optional<Job<Batch>> ahead_;
  std::set<Key> ahead_keys_;
  bool busy_ = false;
  int drawn_ = 0;
  int ahead_taken_ = 0;
};

// Installs the handlers, sharing one cache, on a window's global and writes
// `square_boxes` false.
void install(::Icons& global, std::shared_ptr<Icons> cache);

}  // namespace icons
