// The plain records that the logic puts into the screens' lists; the ones
// the controls show too are in the foundation's rows.h.
#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "app/ui/foundation/rows.h"

// One folder entry of the sidebar.
struct FolderItem {
  Q_GADGET
  QML_VALUE_TYPE(folderItem)
  Q_PROPERTY(QString name MEMBER name)
  Q_PROPERTY(QString icon MEMBER icon)
  Q_PROPERTY(int count MEMBER count)

 public:
  QString name = {};
  QString icon = {};
  int count = 0;
  bool operator==(const FolderItem&) const = default;
};

// One row of the recording list: a section heading or a recording.
struct ListRow {
  Q_GADGET
  QML_VALUE_TYPE(listRow)
  Q_PROPERTY(QString details MEMBER details)
  Q_PROPERTY(QString id MEMBER id)
  Q_PROPERTY(QString status MEMBER status)
  Q_PROPERTY(QString status_icon MEMBER status_icon)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(int tone MEMBER tone)
  Q_PROPERTY(bool heading MEMBER heading)
  Q_PROPERTY(qreal height MEMBER height)

 public:
  QString details = {};
  QString id = {};
  QString status = {};
  QString status_icon = {};
  QString title = {};
  int tone = 0;
  bool heading = false;
  qreal height = 0;  // at the list's width
  bool operator==(const ListRow&) const = default;
};

// One line of the My actions screen: a recording's head line or one action.
struct ActionLine {
  Q_GADGET
  QML_VALUE_TYPE(actionLine)
  Q_PROPERTY(QString meta MEMBER meta)
  Q_PROPERTY(QString key MEMBER key)
  Q_PROPERTY(QString tag MEMBER tag)
  Q_PROPERTY(QString recording MEMBER recording)
  Q_PROPERTY(QString text MEMBER text)
  Q_PROPERTY(QString time MEMBER time)
  Q_PROPERTY(float at MEMBER at)
  Q_PROPERTY(bool done MEMBER done)
  Q_PROPERTY(bool head MEMBER head)
  Q_PROPERTY(bool mine MEMBER mine)

 public:
  QString meta = {};
  QString key = {};
  QString tag = {};
  QString recording = {};
  QString text = {};
  QString time = {};
  float at = 0;
  bool done = false;
  bool head = false;
  bool mine = false;
  bool operator==(const ActionLine&) const = default;
};

// One line of the speakers sheet.
struct SpeakerRow {
  Q_GADGET
  QML_VALUE_TYPE(speakerRow)
  Q_PROPERTY(QString evidence MEMBER evidence)
  Q_PROPERTY(QString label MEMBER label)
  Q_PROPERTY(QString name MEMBER name)
  Q_PROPERTY(QString detail MEMBER detail)
  Q_PROPERTY(QString status MEMBER status)
  Q_PROPERTY(int tone MEMBER tone)
  Q_PROPERTY(bool can_hear MEMBER can_hear)
  Q_PROPERTY(bool confirmed MEMBER confirmed)

 public:
  QString evidence = {};
  QString label = {};
  QString name = {};
  QString detail = {};
  QString status = {};
  int tone = 0;
  bool can_hear = false;
  bool confirmed = false;
  bool operator==(const SpeakerRow&) const = default;
};

// One Voice Memos recording offered by the add sheet.
struct MemoRow {
  Q_GADGET
  QML_VALUE_TYPE(memoRow)
  Q_PROPERTY(QString detail MEMBER detail)
  Q_PROPERTY(QString when MEMBER when)
  Q_PROPERTY(bool local MEMBER local)
  Q_PROPERTY(bool picked MEMBER picked)

 public:
  QString detail = {};
  QString when = {};
  bool local = true;
  bool picked = false;
  bool operator==(const MemoRow&) const = default;
};

// One speech model on the set-up screen, with its download's progress.
struct ModelRow {
  Q_GADGET
  QML_VALUE_TYPE(modelRow)
  Q_PROPERTY(QString name MEMBER name)
  Q_PROPERTY(QString amount MEMBER amount)
  Q_PROPERTY(float fraction MEMBER fraction)
  Q_PROPERTY(bool done MEMBER done)

 public:
  QString name = {};
  QString amount = {};
  float fraction = 0;
  bool done = false;
  bool operator==(const ModelRow&) const = default;
};

// A chip placed in lines: a word of the correction panel or a form of a
// proposed fix.
struct Placed {
  Q_GADGET
  QML_VALUE_TYPE(placed)
  Q_PROPERTY(QString text MEMBER text)
  Q_PROPERTY(float x MEMBER x)
  Q_PROPERTY(float y MEMBER y)
  Q_PROPERTY(float width MEMBER width)
  Q_PROPERTY(float height MEMBER height)
  Q_PROPERTY(int kind MEMBER kind)

 public:
  QString text = {};
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  int kind = 0;
  bool operator==(const Placed&) const = default;
};

// One styled run of a line the logic laid out.
struct Run {
  Q_GADGET
  QML_VALUE_TYPE(run)
  Q_PROPERTY(QString icon MEMBER icon)
  Q_PROPERTY(QString text MEMBER text)
  Q_PROPERTY(float size MEMBER size)
  Q_PROPERTY(float icon_size MEMBER icon_size)
  Q_PROPERTY(int icon_weight MEMBER icon_weight)
  Q_PROPERTY(int tone MEMBER tone)
  Q_PROPERTY(int weight MEMBER weight)
  Q_PROPERTY(float width MEMBER width)
  Q_PROPERTY(float x MEMBER x)
  Q_PROPERTY(bool marked MEMBER marked)
  Q_PROPERTY(bool tabular MEMBER tabular)

 public:
  QString icon = {};
  QString text = {};
  float size = 0;
  float icon_size = 0;
  int icon_weight = 0;
  int tone = 0;
  int weight = 400;
  float width = 0;
  float x = 0;
  bool marked = false;
  bool tabular = false;
  bool operator==(const Run&) const = default;
};

// One line of a paragraph: its runs (Run), size and top.
struct TextLine {
  Q_GADGET
  QML_VALUE_TYPE(textLine)
  Q_PROPERTY(QVariantList runs MEMBER runs)
  Q_PROPERTY(float size MEMBER size)
  Q_PROPERTY(float y MEMBER y)

 public:
  QVariantList runs = {};
  float size = 0;
  float y = 0;
  bool operator==(const TextLine&) const = default;
};

// One button of a proposed fix's row.
struct FixButton {
  Q_GADGET
  QML_VALUE_TYPE(fixButton)
  Q_PROPERTY(QString text MEMBER text)
  Q_PROPERTY(int choice MEMBER choice)
  Q_PROPERTY(int weight MEMBER weight)
  Q_PROPERTY(bool enabled MEMBER enabled)

 public:
  QString text = {};
  int choice = 0;
  int weight = 500;
  bool enabled = true;
  bool operator==(const FixButton&) const = default;
};

// One row of the note column; lists hold TextLine, FixButton and Placed.
struct NoteItem {
  Q_GADGET
  QML_VALUE_TYPE(noteItem)
  Q_PROPERTY(QVariantList meta_lines MEMBER meta_lines)
  Q_PROPERTY(QVariantList fix_parts MEMBER fix_parts)
  Q_PROPERTY(bool checked MEMBER checked)
  Q_PROPERTY(QString tag MEMBER tag)
  Q_PROPERTY(bool dimmed MEMBER dimmed)
  Q_PROPERTY(float height MEMBER height)
  Q_PROPERTY(QString id MEMBER id)
  Q_PROPERTY(int kind MEMBER kind)
  Q_PROPERTY(QVariantList lines MEMBER lines)
  Q_PROPERTY(QString label MEMBER label)
  Q_PROPERTY(float side_width MEMBER side_width)
  Q_PROPERTY(QString detail MEMBER detail)
  Q_PROPERTY(QVariantList words MEMBER words)
  Q_PROPERTY(bool large MEMBER large)
  Q_PROPERTY(bool current MEMBER current)
  Q_PROPERTY(QString icon MEMBER icon)
  Q_PROPERTY(float text_width MEMBER text_width)
  Q_PROPERTY(float time MEMBER time)
  Q_PROPERTY(QString text MEMBER text)
  Q_PROPERTY(int tone MEMBER tone)
  Q_PROPERTY(float top_gap MEMBER top_gap)

 public:
  QVariantList meta_lines = {};
  QVariantList fix_parts = {};
  bool checked = false;
  QString tag = {};
  bool dimmed = false;
  float height = 0;
  QString id = {};
  int kind = 0;
  QVariantList lines = {};
  QString label = {};
  float side_width = 0;
  QString detail = {};
  QVariantList words = {};
  bool large = false;
  bool current = false;
  QString icon = {};
  float text_width = 0;
  float time = 0;
  QString text = {};
  int tone = 0;
  float top_gap = 0;
  bool operator==(const NoteItem&) const = default;
};

// One section tab over the note column; count_runs holds Run.
struct Tab {
  Q_GADGET
  QML_VALUE_TYPE(tab)
  Q_PROPERTY(QVariantList count_runs MEMBER count_runs)
  Q_PROPERTY(QString key MEMBER key)
  Q_PROPERTY(QString label MEMBER label)
  Q_PROPERTY(float width MEMBER width)
  Q_PROPERTY(bool selected MEMBER selected)
  Q_PROPERTY(bool flagged MEMBER flagged)

 public:
  QVariantList count_runs = {};
  QString key = {};
  QString label = {};
  float width = 0;
  bool selected = false;
  bool flagged = false;
  bool operator==(const Tab&) const = default;
};

// One fact of the note header, with its menu (MenuEntry).
struct Fact {
  Q_GADGET
  QML_VALUE_TYPE(fact)
  Q_PROPERTY(QString key MEMBER key)
  Q_PROPERTY(QString icon MEMBER icon)
  Q_PROPERTY(QString text MEMBER text)
  Q_PROPERTY(bool enabled MEMBER enabled)
  Q_PROPERTY(bool clickable MEMBER clickable)
  Q_PROPERTY(bool aside MEMBER aside)
  Q_PROPERTY(QVariantList menu MEMBER menu)

 public:
  QString key = {};
  QString icon = {};
  QString text = {};
  bool enabled = false;
  bool clickable = false;
  bool aside = false;
  QVariantList menu = {};
  bool operator==(const Fact&) const = default;
};

// One speaker chip of the note header: 0 the user, 1 settled, 2 to name or confirm.
struct Person {
  Q_GADGET
  QML_VALUE_TYPE(person)
  Q_PROPERTY(QString name MEMBER name)
  Q_PROPERTY(int state MEMBER state)

 public:
  QString name = {};
  int state = 0;
  bool operator==(const Person&) const = default;
};

// One turn of the transcript beside the note; lines hold TextLine, time_runs
// Run. mark: 1 the play head's turn while paused, 2 while playing.
struct TurnRow {
  Q_GADGET
  QML_VALUE_TYPE(turnRow)
  Q_PROPERTY(QString speaker MEMBER speaker)
  Q_PROPERTY(QVariantList lines MEMBER lines)
  Q_PROPERTY(QVariantList time_runs MEMBER time_runs)
  Q_PROPERTY(int mark MEMBER mark)
  Q_PROPERTY(float height MEMBER height)
  Q_PROPERTY(float start MEMBER start)
  Q_PROPERTY(float y MEMBER y)
  Q_PROPERTY(bool is_me MEMBER is_me)
  Q_PROPERTY(int part MEMBER part)

 public:
  QString speaker = {};
  QVariantList lines = {};
  QVariantList time_runs = {};
  int mark = 0;
  float height = 0;
  float start = 0;
  float y = 0;
  bool is_me = false;
  int part = 0;  // 0 a turn, n > 0 the n-th block of a long turn's lines
  bool operator==(const TurnRow&) const = default;
};

// One speaker's lane of the player's strip.
struct Lane {
  Q_GADGET
  QML_VALUE_TYPE(lane)
  Q_PROPERTY(QString name MEMBER name)
  Q_PROPERTY(bool mine MEMBER mine)

 public:
  QString name = {};
  bool mine = false;
  bool operator==(const Lane&) const = default;
};

// One bar of the player's strip: its height (level), colour number (lane).
struct LaneBar {
  Q_GADGET
  QML_VALUE_TYPE(laneBar)
  Q_PROPERTY(float level MEMBER level)
  Q_PROPERTY(int lane MEMBER lane)
  Q_PROPERTY(float width MEMBER width)
  Q_PROPERTY(float x MEMBER x)
  Q_PROPERTY(float y MEMBER y)

 public:
  float level = 0;
  int lane = 0;
  float width = 0;
  float x = 0;
  float y = 0;
  bool operator==(const LaneBar&) const = default;
};

// One step of the processing pane. state: 0 pending, 1 done, 2 the current
// step; icon empty for the running step; progress -1 without an estimate.
struct RunStep {
  Q_GADGET
  QML_VALUE_TYPE(runStep)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString detail MEMBER detail)
  Q_PROPERTY(QString icon MEMBER icon)
  Q_PROPERTY(int state MEMBER state)
  Q_PROPERTY(float progress MEMBER progress)

 public:
  QString title = {};
  QString detail = {};
  QString icon = {};
  int state = 0;
  float progress = -1;
  bool operator==(const RunStep&) const = default;
};

// One button of the processing pane; its label is what the pane sends back.
struct RunButton {
  Q_GADGET
  QML_VALUE_TYPE(runButton)
  Q_PROPERTY(QString label MEMBER label)
  Q_PROPERTY(bool primary MEMBER primary)

 public:
  QString label = {};
  bool primary = false;
  bool operator==(const RunButton&) const = default;
};

// One event of the calendar pop-over; id is "event=" and the event's id,
// linked marks the recording's own event.
struct CalendarEvent {
  Q_GADGET
  QML_VALUE_TYPE(calendarEvent)
  Q_PROPERTY(QString detail MEMBER detail)
  Q_PROPERTY(QString id MEMBER id)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(bool linked MEMBER linked)

 public:
  QString detail = {};
  QString id = {};
  QString title = {};
  bool linked = false;
  bool operator==(const CalendarEvent&) const = default;
};

// One calendar of the settings list; on: used for matching.
struct CalendarRow {
  Q_GADGET
  QML_VALUE_TYPE(calendarRow)
  Q_PROPERTY(QString account MEMBER account)
  Q_PROPERTY(QString id MEMBER id)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(bool on MEMBER on)

 public:
  QString account = {};
  QString id = {};
  QString title = {};
  bool on = false;
  bool operator==(const CalendarRow&) const = default;
};

// One release note of the update sheet: a bold lead-in and the rest.
struct UpdateNote {
  Q_GADGET
  QML_VALUE_TYPE(updateNote)
  Q_PROPERTY(QString lead MEMBER lead)
  Q_PROPERTY(QString text MEMBER text)

 public:
  QString lead = {};
  QString text = {};
  bool operator==(const UpdateNote&) const = default;
};

// One row of the dictionary's entry list: the flagged-words row, a section
// heading (header 1) or an entry (key: its id in decimal).
struct DictRow {
  Q_GADGET
  QML_VALUE_TYPE(dictRow)
  Q_PROPERTY(QString key MEMBER key)
  Q_PROPERTY(QString label MEMBER label)
  Q_PROPERTY(int count MEMBER count)
  Q_PROPERTY(int header MEMBER header)
  Q_PROPERTY(bool has_problem MEMBER has_problem)
  Q_PROPERTY(bool flagged MEMBER flagged)

 public:
  QString key = {};
  QString label = {};
  int count = 0;
  int header = 0;
  bool has_problem = false;
  bool flagged = false;
  bool operator==(const DictRow&) const = default;
};

// One word flagged in one recording, as the dictionary screen lists it;
// start and end are -1 without a context.
struct FlaggedWord {
  Q_GADGET
  QML_VALUE_TYPE(flaggedWord)
  Q_PROPERTY(QString guess MEMBER guess)
  Q_PROPERTY(QString heard MEMBER heard)
  Q_PROPERTY(QString recording MEMBER recording)
  Q_PROPERTY(QString context MEMBER context)
  Q_PROPERTY(QString time_text MEMBER time_text)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(float start MEMBER start)
  Q_PROPERTY(float end MEMBER end)

 public:
  QString guess = {};
  QString heard = {};
  QString recording = {};
  QString context = {};
  QString time_text = {};
  QString title = {};
  float start = -1;
  float end = -1;
  bool operator==(const FlaggedWord&) const = default;
};

// One icon choice of the folder page.
struct FolderIcon {
  Q_GADGET
  QML_VALUE_TYPE(folderIcon)
  Q_PROPERTY(QString label MEMBER label)
  Q_PROPERTY(bool selected MEMBER selected)
  Q_PROPERTY(QString symbol MEMBER symbol)

 public:
  QString label = {};
  bool selected = false;
  QString symbol = {};
  bool operator==(const FolderIcon&) const = default;
};

// One condition line of the rules editor; `id` is the condition's, its key
// in the list. The menus hold MenuEntry.
struct RuleCondition {
  Q_GADGET
  QML_VALUE_TYPE(ruleCondition)
  Q_PROPERTY(QString id MEMBER id)
  Q_PROPERTY(QVariantList choices MEMBER choices)
  Q_PROPERTY(QString field MEMBER field)
  Q_PROPERTY(bool numeric MEMBER numeric)
  Q_PROPERTY(QString op MEMBER op)
  Q_PROPERTY(QVariantList ops MEMBER ops)
  Q_PROPERTY(QString placeholder MEMBER placeholder)
  Q_PROPERTY(bool removable MEMBER removable)
  Q_PROPERTY(QString value MEMBER value)
  Q_PROPERTY(QString value_label MEMBER value_label)
  Q_PROPERTY(QString widest_field MEMBER widest_field)
  Q_PROPERTY(QString widest_op MEMBER widest_op)
  Q_PROPERTY(QString widest_value MEMBER widest_value)

 public:
  QString id = {};
  QVariantList choices = {};
  QString field = {};
  bool numeric = false;
  QString op = {};
  QVariantList ops = {};
  QString placeholder = {};
  bool removable = false;
  QString value = {};
  QString value_label = {};
  QString widest_field = {};
  QString widest_op = {};
  QString widest_value = {};
  bool operator==(const RuleCondition&) const = default;
};

// One rule group of the rules editor. Its conditions are a list of their
// own (RuleCondition rows, kept by FolderData for the group's place), so a
// refresh updates the lines row by row.
struct RuleGroup {
  Q_GADGET
  QML_VALUE_TYPE(ruleGroup)
  Q_PROPERTY(QString key MEMBER key)
  Q_PROPERTY(QObject* conditions MEMBER conditions)
  Q_PROPERTY(bool several MEMBER several)
  Q_PROPERTY(QString title MEMBER title)

 public:
  QString key = {};
  QObject* conditions = nullptr;
  bool several = false;
  QString title = {};
  bool operator==(const RuleGroup&) const = default;
};
