// The rows of a list model that lie across a band of its view. Each row is
// placed by two of its roles (its top and its height, as the logic laid it
// out); only the rows whose [top, top + height) meets [top, bottom) of the
// band are exposed (a row of no height meets none), in the model's order,
// with the model's roles. Moving the band and the model's own changes are
// announced row by row, at once, so a view over it makes only the rows near
// what it shows and never draws a frame that lacks one.
#pragma once

#include <vector>

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class RowWindow : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QAbstractItemModel* model READ model WRITE set_model NOTIFY model_changed)
  Q_PROPERTY(QString y_role READ y_role WRITE set_y_role NOTIFY y_role_changed)
  Q_PROPERTY(QString height_role READ height_role WRITE set_height_role NOTIFY height_role_changed)
  Q_PROPERTY(double top READ top WRITE set_top NOTIFY top_changed)
  Q_PROPERTY(double bottom READ bottom WRITE set_bottom NOTIFY bottom_changed)
  Q_PROPERTY(int count READ count NOTIFY count_changed)

 public:
  explicit RowWindow(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  QAbstractItemModel* model() const { return model_; }
  void set_model(QAbstractItemModel* model);
  QString y_role() const { return y_role_; }
  void set_y_role(const QString& role);
  QString height_role() const { return height_role_; }
  void set_height_role(const QString& role);
  double top() const { return top_; }
  void set_top(double top);
  double bottom() const { return bottom_; }
  void set_bottom(double bottom);
  int count() const { return int(shown_.size()); }

  // The model's row shown at `row`, or -1.
  Q_INVOKABLE int source_row(int row) const;

 signals:
  void model_changed();
  void y_role_changed();
  void height_role_changed();
  void top_changed();
  void bottom_changed();
  void count_changed();

 private:
  // The model was set, reset or reordered, or a role renamed: every row's
  // place read again and the window made anew.
  void rebuild();
  void read_places(int first, int last);
  bool meets(int source) const;
  // Shows exactly the rows that meet the band: the rows that left it
  // removed, those that came in inserted, each run announced once.
  void refit();

  void inserted(const QModelIndex& parent, int first, int last);
  void removed(const QModelIndex& parent, int first, int last);
  void changed(const QModelIndex& from, const QModelIndex& to, const QList<int>& roles);

  QPointer<QAbstractItemModel> model_;
  std::vector<QMetaObject::Connection> links_;
  QString y_role_ = "y";
  QString height_role_ = "height";
  int y_id_ = -1, height_id_ = -1;
  double top_ = 0, bottom_ = 0;
  // Each model row's top and height, in the model's order.
  std::vector<double> tops_, heights_;
  // The model rows shown, ascending.
  std::vector<int> shown_;
};
