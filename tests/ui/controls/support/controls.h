// Helpers for loading the controls offscreen: a scene whose documents import
// Kavro.Controls, a shown window for pointer and key events, and snapshots.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "tests/support/scene.h"

namespace controls_test {

// The document with the controls module imported too.
QString doc(const QString& qml);

// Builds `qml` in the scene (imports added) and returns the root item.
QQuickItem* load(ui_test::Scene& s, const QString& qml);

// Puts the scene's root into a shown window so pointer and key events reach it.
std::unique_ptr<QQuickWindow> show(ui_test::Scene& s, int w = 600, int h = 300);

// Waits for the window's next frame (at most `ms`), which positioners and
// layouts place their items before; nothing without a window.
void next_frame(QQuickWindow* win, int ms = 500);

// The middle of an item in window coordinates.
QPoint centre(QQuickItem* item);
// A point inside an item, in window coordinates.
QPoint at(QQuickItem* item, double x, double y);

// The item of `name` under the scene's root, searched through every child
// (also those that loaders and repeaters made).
QQuickItem* find(ui_test::Scene& s, const QString& name);
QQuickItem* find_in(QQuickItem* under, const QString& name);
// Every item of `name` under `under` (itself included), depth first.
std::vector<QQuickItem*> all_in(QQuickItem* under, const QString& name);

// Position of an item relative to another (its ancestor).
QPointF pos_in(QQuickItem* item, QQuickItem* ancestor);

// The item's `color` property.
QColor color_of(QQuickItem* item);

// Shows `root` alone in a white window of its size, runs `ready` once the
// window is exposed, lets the frames settle and saves the window's picture as
// <build>/snapshots/<name>.png. Returns the picture (null when the window
// never showed) and every warning printed meanwhile.
struct Snapshot {
  QImage image;
  std::vector<QString> warnings;
};
Snapshot snapshot(QQuickItem* root, int width, int height, const QString& name,
                  const std::function<void()>& ready = {});

// Types the text one key at a time.
void type(QWindow* win, const char* text);

// Whether a logical position lies on a whole physical pixel at `scale`.
bool on_grid(double v, double scale);

}  // namespace controls_test
