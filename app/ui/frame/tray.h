// The tray icon and its menu, drawn from the tray's state: a
// QSystemTrayIcon when the desktop has a tray, else no icon at all (and
// then closing the main window quits).
#pragma once

#include <memory>

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

#include "app/model/tray.h"

class TrayIcon : public QObject {
  Q_OBJECT
 public:
  // show_icon false keeps the menu without a tray icon (for tests and
  // desktops without a tray).
  explicit TrayIcon(bool show_icon = QSystemTrayIcon::isSystemTrayAvailable(), QObject* parent = nullptr);
  ~TrayIcon() override;

  // Follows the state: the picture and hover text, the menu's items (texts
  // changed in place when only they differ). The icon is shown once it has
  // its first picture.
  void update(const tray::State& state, const QIcon& picture);

  // A click on the icon (not the one that asks for its menu): the menu where
  // the tray lets a program show it (X11's own tray), else the window comes
  // forward (a StatusNotifierItem host, whose item Qt marks as no menu, or a
  // Wayland session). Never nothing.
  void clicked();

  bool has_icon() const { return icon_ != nullptr; }
  bool icon_shown() const { return icon_ && icon_->isVisible(); }
  QMenu* menu() const { return menu_.get(); }
  QString tooltip() const { return tooltip_; }

 signals:
  void record();
  void stop();
  void open();
  void quit();
  void mic_picked(const QString& key);

 private:
  void fill_mics(const std::vector<tray::MicRow>& mics);

  std::unique_ptr<QMenu> menu_;
  QMenu* mics_ = nullptr;
  QSystemTrayIcon* icon_ = nullptr;
  QString tooltip_;
  std::vector<tray::Row> shown_rows_;
  std::vector<tray::MicRow> shown_mics_;
};
