// The look of a window: palette, font families, weights, radii, speaker
// colours, and the three values the shell writes from the platform (scale,
// scroll-bar width, title-bar height). One instance per QQmlEngine.
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class Theme : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

  Q_PROPERTY(QColor highlight MEMBER highlight NOTIFY highlight_changed)
  Q_PROPERTY(QString text_font MEMBER text_font NOTIFY text_font_changed)
  Q_PROPERTY(int bold MEMBER bold NOTIFY bold_changed)
  Q_PROPERTY(QColor border MEMBER border NOTIFY border_changed)
  Q_PROPERTY(QColor accent MEMBER accent NOTIFY accent_changed)
  Q_PROPERTY(QColor accent_pressed MEMBER accent_pressed NOTIFY accent_pressed_changed)
  Q_PROPERTY(QColor tint MEMBER tint NOTIFY tint_changed)
  Q_PROPERTY(QColor line MEMBER line NOTIFY line_changed)
  Q_PROPERTY(QColor hover MEMBER hover NOTIFY hover_changed)
  Q_PROPERTY(QColor ink MEMBER ink NOTIFY ink_changed)
  Q_PROPERTY(QColor accent_deep MEMBER accent_deep NOTIFY accent_deep_changed)
  Q_PROPERTY(QColor label MEMBER label NOTIFY label_changed)
  Q_PROPERTY(QVariantList speaker_colors READ speaker_colors CONSTANT)
  Q_PROPERTY(QColor surface MEMBER surface NOTIFY surface_changed)
  Q_PROPERTY(int medium MEMBER medium NOTIFY medium_changed)
  Q_PROPERTY(qreal radius MEMBER radius NOTIFY radius_changed)
  Q_PROPERTY(qreal radius_large MEMBER radius_large NOTIFY radius_large_changed)
  Q_PROPERTY(qreal radius_small MEMBER radius_small NOTIFY radius_small_changed)
  Q_PROPERTY(int regular MEMBER regular NOTIFY regular_changed)
  Q_PROPERTY(qreal scale MEMBER scale NOTIFY scale_changed)
  Q_PROPERTY(qreal scrollbar_width MEMBER scrollbar_width NOTIFY scrollbar_width_changed)
  Q_PROPERTY(QColor secondary MEMBER secondary NOTIFY secondary_changed)
  Q_PROPERTY(QColor faint MEMBER faint NOTIFY faint_changed)
  Q_PROPERTY(int semibold MEMBER semibold NOTIFY semibold_changed)
  Q_PROPERTY(QColor card MEMBER card NOTIFY card_changed)
  Q_PROPERTY(QString title_font MEMBER title_font NOTIFY title_font_changed)
  Q_PROPERTY(qreal titlebar_height MEMBER titlebar_height NOTIFY titlebar_height_changed)
  Q_PROPERTY(qreal text_ascender READ text_ascender CONSTANT)
  Q_PROPERTY(qreal text_descender READ text_descender CONSTANT)

 public:
  explicit Theme(QObject* parent = nullptr);

  // The five speaker-lane colours, made once on first read.
  QVariantList speaker_colors() const;
  // A speaker lane's colour: the accent for a negative index, transparent
  // at or past the end of the list.
  Q_INVOKABLE QColor speaker_color(int index) const;

  // The text font's ascender and descender as fractions of its size.
  static qreal text_ascender() { return 1984.0 / 2048; }
  static qreal text_descender() { return 494.0 / 2048; }

  QColor highlight{0xf5, 0xe3, 0xb3};
  QString text_font = QStringLiteral("Inter");
  int bold = 700;
  QColor border{0xc9, 0xbe, 0xa9};
  QColor accent{0x1f, 0x3f, 0xb5};
  QColor accent_pressed{0x16, 0x2e, 0x86};
  QColor tint{0xe7, 0xdf, 0xd0};
  QColor line{0xdd, 0xd3, 0xc1};
  QColor hover{0x1f, 0x1b, 0x16, 0x0f};
  QColor ink{0x1f, 0x1b, 0x16};
  QColor accent_deep{0x10, 0x23, 0x6a};
  QColor label{0, 0, 0, 0xd9};
  QColor surface{0xf3, 0xed, 0xe1};
  int medium = 500;
  qreal radius = 10;
  qreal radius_large = 16;
  qreal radius_small = 8;
  int regular = 400;
  qreal scale = 2.0;            // written by the shell
  qreal scrollbar_width = 0;    // written by the shell
  QColor secondary{0x56, 0x4e, 0x42};
  QColor faint{0xd8, 0xcd, 0xb8};
  int semibold = 600;
  QColor card{0xfb, 0xf8, 0xf2};
  QString title_font = QStringLiteral("Familjen Grotesk");
  qreal titlebar_height = 0;    // written by the shell

 signals:
  void highlight_changed();
  void text_font_changed();
  void bold_changed();
  void border_changed();
  void accent_changed();
  void accent_pressed_changed();
  void tint_changed();
  void line_changed();
  void hover_changed();
  void ink_changed();
  void accent_deep_changed();
  void label_changed();
  void surface_changed();
  void medium_changed();
  void radius_changed();
  void radius_large_changed();
  void radius_small_changed();
  void regular_changed();
  void scale_changed();
  void scrollbar_width_changed();
  void secondary_changed();
  void faint_changed();
  void semibold_changed();
  void card_changed();
  void title_font_changed();
  void titlebar_height_changed();

 private:
  mutable QVariantList speaker_colors_;
};
