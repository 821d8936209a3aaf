/*
 * Keeps a tray icon and its menu in step with a tray::State. update() compares the new rows with
 * those last shown and does the least it can: nothing, new titles in place, or a full rebuild. The
 * microphone submenu is compared and refilled separately by fill_mics(), before the rows that
 * attach it. Menu choices leave as signals, and the class acts on none of them itself.
 */
#include "app/ui/frame/tray.h"

#include <QCursor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QGuiApplication>

TrayIcon::TrayIcon(bool show_icon, QObject* parent) : QObject(parent), menu_(std::make_unique<QMenu>()) {
  if (show_icon) {
    icon_ = new QSystemTrayIcon(this);
    icon_->setContextMenu(menu_.get());
    icon_->setToolTip(QStringLiteral("kavro"));
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
      // The context menu is the tray's own business.
      if (why != QSystemTrayIcon::Context) clicked();
    });
  }
  // Fills the menu from a default state, so it has its rows before the first real update; the null
  // picture keeps the icon hidden.
  update({}, QIcon());
}

void TrayIcon::clicked() {
  auto* bus = QDBusConnection::sessionBus().interface();
  bool item_host = bus && bus->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher")).value();
  if (icon_ && !item_host && QGuiApplication::platformName() == QLatin1String("xcb")) {
    menu_->popup(QCursor::pos());
    return;
  }
  emit open();
}

TrayIcon::~TrayIcon() {
  // The icon is a child object, deleted in the QObject base destructor after menu_ is already
  // gone, so it must let go of the menu first.
  if (icon_) icon_->setContextMenu(nullptr);
}

void TrayIcon::update(const tray::State& state, const QIcon& picture) {
  tooltip_ = QString::fromStdString(tray::tooltip(state));
  if (icon_) {
    icon_->setToolTip(tooltip_);
    icon_->setIcon(picture);
    if (!picture.isNull() && !icon_->isVisible()) icon_->show();
  }
  auto rows = tray::rows(state);
  auto mics = tray::mic_rows(state);
  // The null check makes the submenu even when the first list is empty, since the rebuild below
  // uses mics_ unchecked.
  if (mics != shown_mics_ || !mics_) fill_mics(mics);
  if (rows == shown_rows_ && !menu_->actions().isEmpty()) return;
  // The same items with other texts (the running time): changed in place.
  auto same_but_titles = [&] {
    if (rows.size() != shown_rows_.size()) return false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      tray::Row a = rows[i], b = shown_rows_[i];
      // With the titles made equal, the comparison sees only the other fields.
      a.title = b.title;
      if (a != b) return false;
    }
    return true;
  };
  if (!menu_->actions().isEmpty() && same_but_titles()) {
    auto actions = menu_->actions();
    // Row i is action i, because the rebuild adds exactly one action per row, separators and the
    // submenu included.
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i].title != shown_rows_[i].title) actions[qsizetype(i)]->setText(QString::fromStdString(rows[i].title));
    shown_rows_ = rows;
    return;
  }
  shown_rows_ = rows;

  // The microphone submenu is kept for the icon's life: clear() leaves
  // submenus alive, so one made at each rebuild would pile up.
  menu_->clear();
  for (const tray::Row& row : rows) {
    if (row.separator) {
      menu_->addSeparator();
      continue;
    }
    QString title = QString::fromStdString(row.title);
    if (row.action == tray::Action::Microphones) {
      mics_->setTitle(title);
      menu_->addMenu(mics_);
      continue;
    }
    QAction* a = menu_->addAction(title);
    a->setEnabled(row.enabled);
    switch (row.action) {
      case tray::Action::Stop: connect(a, &QAction::triggered, this, &TrayIcon::stop); break;
      case tray::Action::Record: connect(a, &QAction::triggered, this, &TrayIcon::record); break;
      case tray::Action::Open: connect(a, &QAction::triggered, this, &TrayIcon::open); break;
      case tray::Action::Quit: connect(a, &QAction::triggered, this, &TrayIcon::quit); break;
      // Rows with other actions are shown but trigger nothing.
      default: break;
    }
  }
}

void TrayIcon::fill_mics(const std::vector<tray::MicRow>& mics) {
  shown_mics_ = mics;
  if (!mics_) mics_ = new QMenu(menu_.get());
  mics_->clear();
  for (const tray::MicRow& m : mics) {
    QAction* a = mics_->addAction(QString::fromStdString(m.title));
    a->setEnabled(m.enabled);
    // A disabled row gets no check mark, even when m.checked is set.
    a->setCheckable(m.enabled);
    a->setChecked(m.enabled && m.checked);
    // Captured by value, as the row it came from may be gone when the choice is made.
    QString key = QString::fromStdString(m.key);
    connect(a, &QAction::triggered, this, [this, key] { emit mic_picked(key); });
  }
}
