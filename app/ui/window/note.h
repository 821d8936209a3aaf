// The note screen.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

// Holds the state the note screen binds to and carries the user's actions back as signals. Scalars
// and row lists flow out to QML, which can write only header_note and open_menu; a click, drag or
// scroll emits a signal and changes nothing here by itself. Writes through PUT announce only real
// changes, while the row lists keep their RowList for life and change inside it.
class Note : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  GLOBAL_ROWS(bars, LaneBar)
  GLOBAL_PROPERTY(int, calendar_access, 0)
  GLOBAL_PROPERTY(QString, calendar_folder)
  GLOBAL_PROPERTY(bool, can_play, false)
  GLOBAL_ROWS(clock_runs, Run)
  GLOBAL_PROPERTY(qreal, clock_width, 0)
  GLOBAL_PROPERTY(QString, column_empty_text)
  GLOBAL_PROPERTY(qreal, column_height, 0)
  GLOBAL_PROPERTY(qreal, column_scroll, 0)
  GLOBAL_PROPERTY(int, column_scroll_seq, 0)
  GLOBAL_PROPERTY(QString, empty_text)
  GLOBAL_PROPERTY(QString, empty_title)
  GLOBAL_PROPERTY(QString, event_detail)
  GLOBAL_PROPERTY(QString, event_text)
  GLOBAL_ROWS(events, CalendarEvent)
  GLOBAL_ROWS(facts, Fact)
  GLOBAL_PROPERTY(QString, follow_text, QStringLiteral("follows the audio"))
  GLOBAL_PROPERTY(bool, following, false)
  GLOBAL_PROPERTY(bool, has_audio, true)
  GLOBAL_PROPERTY(bool, has_levels, false)
  GLOBAL_WRITABLE(QString, header_note)
  GLOBAL_PROPERTY(bool, is_memo, false)
  GLOBAL_ROWS(items, NoteItem)
  GLOBAL_ROWS(lanes, Lane)
  GLOBAL_PROPERTY(bool, loaded, false)
  GLOBAL_WRITABLE(QString, open_menu)
  GLOBAL_PROPERTY(bool, pending, false)
  GLOBAL_ROWS(people, Person)
  // Playback waits while a call records (the call's sound would hold it).
  GLOBAL_PROPERTY(bool, play_held, false)
  GLOBAL_PROPERTY(bool, playing, false)
  GLOBAL_PROPERTY(qreal, progress, -1.0)
  GLOBAL_PROPERTY(QString, rate_text, QStringLiteral("1×"))
  GLOBAL_PROPERTY(bool, show_tabs, false)
  GLOBAL_PROPERTY(qreal, split, 0.5)
  GLOBAL_PROPERTY(int, state, 0)
  GLOBAL_PROPERTY(qreal, strip_height, 12)
  GLOBAL_PROPERTY(QString, subtitle)
  GLOBAL_PROPERTY(qreal, subtitle_width, 0)
  GLOBAL_ROWS(tabs, Tab)
  GLOBAL_PROPERTY(QString, title)
  GLOBAL_PROPERTY(qreal, title_width, 0)
  GLOBAL_PROPERTY(QString, transcript_empty_text)
  GLOBAL_PROPERTY(qreal, transcript_height, 0)
  GLOBAL_PROPERTY(qreal, transcript_scroll, 0)
  GLOBAL_PROPERTY(int, transcript_scroll_seq, 0)
  GLOBAL_ROWS(turns, TurnRow)
  GLOBAL_PROPERTY(QString, undo_text)

 public:
  // The QObject base is built before the member initialisers run, so each RowList can take this
  // object as parent and is deleted with it.
  explicit Note(QObject* parent = nullptr) : QObject(parent) {}

 signals:
  void laid_out(double width, double height);
  // Bars carry a ready-made x and width, so their placement depends on the strip's width.
  void strip_laid_out(double width);
  // split is read-only to QML, so a drag has to be reported here.
  void split_dragged(double share);
  void split_reset();
  void tab_picked(const QString& tab);
  void left_scrolled(double y);
  void right_scrolled(double y);
  void item_clicked(const QString& key);
  void action_ticked(const QString& key);
  void jump(double seconds);
  void play_turn(double seconds);
  void toggle_play();
  // Takes a share of the strip, unlike jump and play_turn, which take seconds: halfway is 0.5
  // whatever the recording's length.
  void strip_seek(double fraction);
  void cycle_rate();
  void follow();
  void menu_picked(const QString& menu, const QString& value);
  void edit_names();
  void fix_edited(const QString& id, const QString& text);
  // Names the button by number, whereas calendar_button passes its label, so rewording a calendar
  // label also changes what its handler receives.
  void fix_button(const QString& id, int index);
  void correct(const QString& source, const QString& key);
  void undo_correction();
  void reprocess();
  void calendar_opened();
  void calendar_button(const QString& label);
};
