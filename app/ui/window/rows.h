// The plain records that the logic puts into the screens' lists; the ones
// the controls show too are in the foundation's rows.h.
#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>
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
  QString name;
  QString icon;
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

 public:
  QString details;
  QString id;
  QString status;
  QString status_icon;
  QString title;
  int tone = 0;
  bool heading = false;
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
  QString meta;
  QString key;
  QString tag;
  QString recording;
  QString text;
  QString time;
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
  QString evidence;
  QString label;
  QString name;
  QString detail;
  QString status;
  int tone = 0;
  bool can_hear = false;
  bool confirmed = false;
  bool operator==(const SpeakerRow&) const = default;
};

// One Voice Memos recording offered by the add sheet.
struct MemoRow {
  Q_GADGET
  QML_VALUE_TYPE(memoRow)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString when MEMBER when)
  Q_PROPERTY(QString detail MEMBER detail)
  Q_PROPERTY(bool picked MEMBER picked)
  Q_PROPERTY(bool available MEMBER available)

 public:
  QString title;
  QString when;
  QString detail;
  bool picked = false;
  bool available = true;
  bool operator==(const MemoRow&) const = default;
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
  QString title;
  QString detail;
  QString icon;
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
  QString label;
  bool primary = false;
  bool operator==(const RunButton&) const = default;
};
