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
  // Beyond the palette: the platform's own look of the controls, menus and
  // alerts the program draws itself, and the palette colours at other alphas.
  Q_PROPERTY(QColor placeholder MEMBER placeholder CONSTANT)
  Q_PROPERTY(QColor correction_fill MEMBER correction_fill CONSTANT)
  Q_PROPERTY(QColor correction_placeholder MEMBER correction_placeholder CONSTANT)
  Q_PROPERTY(QColor dictionary_placeholder MEMBER dictionary_placeholder CONSTANT)
  Q_PROPERTY(QColor system_label MEMBER system_label CONSTANT)
  Q_PROPERTY(QColor label_secondary MEMBER label_secondary CONSTANT)
  Q_PROPERTY(QColor label_tertiary MEMBER label_tertiary CONSTANT)
  Q_PROPERTY(QColor label_on_accent MEMBER label_on_accent CONSTANT)
  Q_PROPERTY(QColor separator MEMBER separator CONSTANT)
  Q_PROPERTY(QColor control MEMBER control CONSTANT)
  Q_PROPERTY(QColor control_accent MEMBER control_accent CONSTANT)
  Q_PROPERTY(QColor control_accent_disabled MEMBER control_accent_disabled CONSTANT)
  Q_PROPERTY(QColor control_off MEMBER control_off CONSTANT)
  Q_PROPERTY(QColor control_shadow MEMBER control_shadow CONSTANT)
  Q_PROPERTY(QColor control_shadow_light MEMBER control_shadow_light CONSTANT)
  Q_PROPERTY(QColor control_edge MEMBER control_edge CONSTANT)
  Q_PROPERTY(QColor field_border MEMBER field_border CONSTANT)
  Q_PROPERTY(QColor popup_edge MEMBER popup_edge CONSTANT)
  Q_PROPERTY(QColor button_shadow_outer MEMBER button_shadow_outer CONSTANT)
  Q_PROPERTY(QColor button_shadow_inner MEMBER button_shadow_inner CONSTANT)
  Q_PROPERTY(QColor button_pressed MEMBER button_pressed CONSTANT)
  Q_PROPERTY(QColor button_border MEMBER button_border CONSTANT)
  Q_PROPERTY(QColor menu_shadow MEMBER menu_shadow CONSTANT)
  Q_PROPERTY(QColor menu_fill MEMBER menu_fill CONSTANT)
  Q_PROPERTY(QColor menu_border MEMBER menu_border CONSTANT)
  Q_PROPERTY(QColor menu_separator MEMBER menu_separator CONSTANT)
  Q_PROPERTY(QColor menu_selection MEMBER menu_selection CONSTANT)
  Q_PROPERTY(QColor alert_dim MEMBER alert_dim CONSTANT)
  Q_PROPERTY(QColor alert_shadow MEMBER alert_shadow CONSTANT)
  Q_PROPERTY(QColor alert_fill MEMBER alert_fill CONSTANT)
  Q_PROPERTY(QColor alert_button MEMBER alert_button CONSTANT)
  Q_PROPERTY(QColor alert_button_pressed MEMBER alert_button_pressed CONSTANT)
  Q_PROPERTY(QColor alert_destructive MEMBER alert_destructive CONSTANT)
  Q_PROPERTY(QColor alert_destructive_pressed MEMBER alert_destructive_pressed CONSTANT)
  Q_PROPERTY(QColor alert_destructive_label MEMBER alert_destructive_label CONSTANT)
  Q_PROPERTY(QColor sheet_dim MEMBER sheet_dim CONSTANT)
  Q_PROPERTY(QColor speakers_dim MEMBER speakers_dim CONSTANT)
  Q_PROPERTY(QColor speakers_shadow MEMBER speakers_shadow CONSTANT)
  Q_PROPERTY(QColor speakers_edge MEMBER speakers_edge CONSTANT)
  Q_PROPERTY(QColor suggest_fill MEMBER suggest_fill CONSTANT)
  Q_PROPERTY(QColor suggest_pressed MEMBER suggest_pressed CONSTANT)
  Q_PROPERTY(QColor chooser_fill MEMBER chooser_fill CONSTANT)
  Q_PROPERTY(QColor label_on_accent_dim MEMBER label_on_accent_dim CONSTANT)
  Q_PROPERTY(QColor redo_scrim MEMBER redo_scrim CONSTANT)
  Q_PROPERTY(QColor redo_track_off MEMBER redo_track_off CONSTANT)
  Q_PROPERTY(QColor redo_knob MEMBER redo_knob CONSTANT)
  Q_PROPERTY(QColor redo_knob_edge MEMBER redo_knob_edge CONSTANT)
  Q_PROPERTY(QColor settings_background MEMBER settings_background CONSTANT)
  Q_PROPERTY(QColor panel_fill MEMBER panel_fill CONSTANT)
  Q_PROPERTY(QColor panel_border MEMBER panel_border CONSTANT)
  Q_PROPERTY(QColor chevron MEMBER chevron CONSTANT)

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

  // The platform's look and the palette at other alphas (constant).
  // Search placeholder: the ink at half alpha.
  QColor placeholder{0x1f, 0x1b, 0x16, 0x7f};
  // The correction field: the tint at half alpha.
  QColor correction_fill{0xe7, 0xdf, 0xd0, 0x7f};
  // Its placeholder: the secondary colour at alpha 0x99.
  QColor correction_placeholder{0x56, 0x4e, 0x42, 0x99};
  // The dictionary's search placeholder: a neutral grey.
  QColor dictionary_placeholder{0x48, 0x47, 0x45};
  // System-font text.
  QColor system_label{0x00, 0x00, 0x00};
  // Secondary label text of the form.
  QColor label_secondary{0x00, 0x00, 0x00, 0x80};
  // Disabled label text and placeholders of the form.
  QColor label_tertiary{0x00, 0x00, 0x00, 0x40};
  // Marks and texts on the control accent or the menu selection.
  QColor label_on_accent{0xff, 0xff, 0xff};
  // Separator lines of the form rows.
  QColor separator{0x00, 0x00, 0x00, 0x0f};
  // Face of switch knobs, radio circles, chosen segments, fields and push buttons.
  QColor control{0xff, 0xff, 0xff};
  // Switches that are on, chosen radio circles.
  QColor control_accent{0x0a, 0x82, 0xff};
  // A switch that is on and disabled.
  QColor control_accent_disabled{0x0a, 0x82, 0xff, 0x66};
  // The track of a switch that is off.
  QColor control_off{0x00, 0x00, 0x00, 0x17};
  // Shadows of switch knobs and chosen segments.
  QColor control_shadow{0x00, 0x00, 0x00, 0x40};
  // Shadow of a radio circle.
  QColor control_shadow_light{0x00, 0x00, 0x00, 0x26};
  // Edge of a radio circle.
  QColor control_edge{0x00, 0x00, 0x00, 0x40};
  // Edge of a settings field.
  QColor field_border{0x00, 0x00, 0x00, 0x33};
  // The frame behind a pop-up button.
  QColor popup_edge{0x00, 0x00, 0x00, 0x30};
  // Push button shadows, outer and inner.
  QColor button_shadow_outer{0x00, 0x00, 0x00, 0x14};
  QColor button_shadow_inner{0x00, 0x00, 0x00, 0x2c};
  // Face of a pressed push button.
  QColor button_pressed{0xe5, 0xe5, 0xe5};
  // Edge of a push button.
  QColor button_border{0x00, 0x00, 0x00, 0x1a};
  // Menu panel: shadow, material, edge, separators, selection.
  QColor menu_shadow{0x00, 0x00, 0x00, 0x38};
  QColor menu_fill{0xf2, 0xf2, 0xf2, 0xf7};
  QColor menu_border{0x00, 0x00, 0x00, 0x1f};
  QColor menu_separator{0x00, 0x00, 0x00, 0x1a};
  QColor menu_selection{0x2e, 0x7c, 0xf6};
  // The confirmation alert: dimmed window, shadow, card and buttons.
  QColor alert_dim{0xb4, 0xb4, 0xb4, 0x99};
  QColor alert_shadow{0x00, 0x00, 0x00};
  QColor alert_fill{0xfb, 0xfb, 0xfb};
  QColor alert_button{0xea, 0xea, 0xea};
  QColor alert_button_pressed{0xda, 0xda, 0xda};
  QColor alert_destructive{0xff, 0xd1, 0xd0};
  QColor alert_destructive_pressed{0xf7, 0xb7, 0xb6};
  QColor alert_destructive_label{0xff, 0x38, 0x3c};
  // The dimmed window behind a sheet.
  QColor sheet_dim{0xb4, 0xb4, 0xb4, 0x66};
  // The speakers sheet: dimmed window, card shadow and edge, the
  // Suggestions button at rest and pressed.
  QColor speakers_dim{0xb4, 0xb4, 0xb4, 0x99};
  QColor speakers_shadow{0x00, 0x00, 0x00, 0x50};
  QColor speakers_edge{0x00, 0x00, 0x00, 0x30};
  QColor suggest_fill{0x00, 0x00, 0x00, 0x2a};
  QColor suggest_pressed{0x00, 0x00, 0x00, 0x40};
  // The correction panel's kind chooser.
  QColor chooser_fill{0x00, 0x00, 0x00, 0x1a};
  // A label on a dimmed accent button.
  QColor label_on_accent_dim{0xff, 0xff, 0xff, 0x75};
  // The re-process sheet's scrim, and its connectors switch: the track when
  // off, the knob's flat shadow and its edge.
  QColor redo_scrim{0xeb, 0xe9, 0xe1, 0xd4};
  QColor redo_track_off{0x00, 0x00, 0x00, 0x16};
  QColor redo_knob{0x00, 0x00, 0x00, 0x38};
  QColor redo_knob_edge{0x00, 0x00, 0x00, 0x1a};
  // The settings window: its background, its panels' fill and edge, and the
  // chevrons of its pop-up buttons and minutes stepper.
  QColor settings_background{0xee, 0xee, 0xee};
  QColor panel_fill{0xff, 0xff, 0xff, 0xb3};
  QColor panel_border{0x00, 0x00, 0x00, 0x0d};
  QColor chevron{0x00, 0x00, 0x00, 0xb3};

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
