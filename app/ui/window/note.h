// The note screen.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

class Note : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QVariantList bars MEMBER bars NOTIFY bars_changed)
  Q_PROPERTY(int calendar_access MEMBER calendar_access NOTIFY calendar_access_changed)
  Q_PROPERTY(bool can_play MEMBER can_play NOTIFY can_play_changed)
  Q_PROPERTY(QVariantList clock_runs MEMBER clock_runs NOTIFY clock_runs_changed)
  Q_PROPERTY(qreal clock_width MEMBER clock_width NOTIFY clock_width_changed)
  Q_PROPERTY(QString column_empty_text MEMBER column_empty_text NOTIFY column_empty_text_changed)
  Q_PROPERTY(qreal column_height MEMBER column_height NOTIFY column_height_changed)
  Q_PROPERTY(qreal column_scroll MEMBER column_scroll NOTIFY column_scroll_changed)
  Q_PROPERTY(int column_scroll_seq MEMBER column_scroll_seq NOTIFY column_scroll_seq_changed)
  Q_PROPERTY(QString empty_text MEMBER empty_text NOTIFY empty_text_changed)
  Q_PROPERTY(QString empty_title MEMBER empty_title NOTIFY empty_title_changed)
  Q_PROPERTY(QString event_detail MEMBER event_detail NOTIFY event_detail_changed)
  Q_PROPERTY(QString event_text MEMBER event_text NOTIFY event_text_changed)
  Q_PROPERTY(QVariantList events MEMBER events NOTIFY events_changed)
  Q_PROPERTY(QVariantList facts MEMBER facts NOTIFY facts_changed)
  Q_PROPERTY(QString follow_text MEMBER follow_text NOTIFY follow_text_changed)
  Q_PROPERTY(bool following MEMBER following NOTIFY following_changed)
  Q_PROPERTY(bool has_audio MEMBER has_audio NOTIFY has_audio_changed)
  Q_PROPERTY(bool has_levels MEMBER has_levels NOTIFY has_levels_changed)
  Q_PROPERTY(QString header_note MEMBER header_note NOTIFY header_note_changed)
  Q_PROPERTY(bool is_memo MEMBER is_memo NOTIFY is_memo_changed)
  Q_PROPERTY(QVariantList items MEMBER items NOTIFY items_changed)
  Q_PROPERTY(QVariantList lanes MEMBER lanes NOTIFY lanes_changed)
  Q_PROPERTY(bool loaded MEMBER loaded NOTIFY loaded_changed)
  Q_PROPERTY(QString open_menu MEMBER open_menu NOTIFY open_menu_changed)
  Q_PROPERTY(bool pending MEMBER pending NOTIFY pending_changed)
  Q_PROPERTY(QVariantList people MEMBER people NOTIFY people_changed)
  Q_PROPERTY(bool playing MEMBER playing NOTIFY playing_changed)
  Q_PROPERTY(qreal progress MEMBER progress NOTIFY progress_changed)
  Q_PROPERTY(QString rate_text MEMBER rate_text NOTIFY rate_text_changed)
  Q_PROPERTY(bool show_tabs MEMBER show_tabs NOTIFY show_tabs_changed)
  Q_PROPERTY(qreal split MEMBER split NOTIFY split_changed)
  Q_PROPERTY(int state MEMBER state NOTIFY state_changed)
  Q_PROPERTY(qreal strip_height MEMBER strip_height NOTIFY strip_height_changed)
  Q_PROPERTY(QString subtitle MEMBER subtitle NOTIFY subtitle_changed)
  Q_PROPERTY(qreal subtitle_width MEMBER subtitle_width NOTIFY subtitle_width_changed)
  Q_PROPERTY(QVariantList tabs MEMBER tabs NOTIFY tabs_changed)
  Q_PROPERTY(QString title MEMBER title NOTIFY title_changed)
  Q_PROPERTY(qreal title_width MEMBER title_width NOTIFY title_width_changed)
  Q_PROPERTY(QString transcript_empty_text MEMBER transcript_empty_text NOTIFY transcript_empty_text_changed)
  Q_PROPERTY(qreal transcript_height MEMBER transcript_height NOTIFY transcript_height_changed)
  Q_PROPERTY(qreal transcript_scroll MEMBER transcript_scroll NOTIFY transcript_scroll_changed)
  Q_PROPERTY(int transcript_scroll_seq MEMBER transcript_scroll_seq NOTIFY transcript_scroll_seq_changed)
  Q_PROPERTY(QVariantList turns MEMBER turns NOTIFY turns_changed)
  Q_PROPERTY(QString undo_text MEMBER undo_text NOTIFY undo_text_changed)

 public:
  explicit Note(QObject* parent = nullptr) : QObject(parent) {}

  QVariantList bars;
  int calendar_access = 0;
  bool can_play = false;
  QVariantList clock_runs;
  qreal clock_width = 0;
  QString column_empty_text;
  qreal column_height = 0;
  qreal column_scroll = 0;
  int column_scroll_seq = 0;
  QString empty_text;
  QString empty_title;
  QString event_detail;
  QString event_text;
  QVariantList events;
  QVariantList facts;
  QString follow_text = QStringLiteral("follows the audio");
  bool following = false;
  bool has_audio = true;
  bool has_levels = false;
  QString header_note;
  bool is_memo = false;
  QVariantList items;
  QVariantList lanes;
  bool loaded = false;
  QString open_menu;
  bool pending = false;
  QVariantList people;
  bool playing = false;
  qreal progress = -1.0;
  QString rate_text = QStringLiteral("1×");
  bool show_tabs = false;
  qreal split = 0.5;
  int state = 0;
  qreal strip_height = 12;
  QString subtitle;
  qreal subtitle_width = 0;
  QVariantList tabs;
  QString title;
  qreal title_width = 0;
  QString transcript_empty_text;
  qreal transcript_height = 0;
  qreal transcript_scroll = 0;
  int transcript_scroll_seq = 0;
  QVariantList turns;
  QString undo_text;

 signals:
  void bars_changed();
  void calendar_access_changed();
  void can_play_changed();
  void clock_runs_changed();
  void clock_width_changed();
  void column_empty_text_changed();
  void column_height_changed();
  void column_scroll_changed();
  void column_scroll_seq_changed();
  void empty_text_changed();
  void empty_title_changed();
  void event_detail_changed();
  void event_text_changed();
  void events_changed();
  void facts_changed();
  void follow_text_changed();
  void following_changed();
  void has_audio_changed();
  void has_levels_changed();
  void header_note_changed();
  void is_memo_changed();
  void items_changed();
  void lanes_changed();
  void loaded_changed();
  void open_menu_changed();
  void pending_changed();
  void people_changed();
  void playing_changed();
  void progress_changed();
  void rate_text_changed();
  void show_tabs_changed();
  void split_changed();
  void state_changed();
  void strip_height_changed();
  void subtitle_changed();
  void subtitle_width_changed();
  void tabs_changed();
  void title_changed();
  void title_width_changed();
  void transcript_empty_text_changed();
  void transcript_height_changed();
  void transcript_scroll_changed();
  void transcript_scroll_seq_changed();
  void turns_changed();
  void undo_text_changed();
  void laid_out(double width, double height);
  void strip_laid_out(double width);
  void split_dragged(double share);
  void split_reset();
  void tab_picked(const QString& tab);
  void left_scrolled(double y);
  void right_scrolled(double y);
  void item_clicked(const QString& key);
  void action_ticked(const QString& key);
  void jump(double seconds);
  void play_turn(int index);
  void toggle_play();
  void strip_seek(double fraction);
  void cycle_rate();
  void follow();
  void menu_picked(const QString& menu, const QString& value);
  void edit_names();
  void fix_edited(const QString& id, const QString& text);
  void fix_button(const QString& id, int index);
  void correct(const QString& source, const QString& key);
  void undo_correction();
  void reprocess();
  void calendar_opened();
  void calendar_button(const QString& label);
};
