// The states and kinds that the globals and their rows carry as numbers,
// named for QML (`Note.state === NoteState.Pipeline`). The properties stay
// int: the screens compare them as numbers, and some values they are given
// lie outside these names.
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Note.state: what the note screen shows. Held: a recording is open but its
// note comes with the frame after the window's first (the pane draws nothing).
namespace NoteState {
Q_NAMESPACE
QML_ELEMENT
enum Value { Empty = 0, Note = 1, Pipeline = 2, Held = 3 };
Q_ENUM_NS(Value)
}  // namespace NoteState

// RunStep.state: one step of the processing pane.
namespace StepState {
Q_NAMESPACE
QML_ELEMENT
enum Value { Pending = 0, Done = 1, Current = 2 };
Q_ENUM_NS(Value)
}  // namespace StepState

// Placed.kind of a fix row's pieces.
namespace FixPartKind {
Q_NAMESPACE
QML_ELEMENT
enum Value { Replaced = 0, Kept = 1, Question = 2, Arrow = 3, EditSlot = 4, Remark = 5 };
Q_ENUM_NS(Value)
}  // namespace FixPartKind

// Placed.kind of the correction panel's word chips.
namespace WordChipKind {
Q_NAMESPACE
QML_ELEMENT
enum Value { Unpicked = 0, Picked = 1 };
Q_ENUM_NS(Value)
}  // namespace WordChipKind

// FixButton.choice: which action link of a fix row.
namespace FixChoice {
Q_NAMESPACE
QML_ELEMENT
enum Value { Other = 0, Ignore = 1, Main = 2 };
Q_ENUM_NS(Value)
}  // namespace FixChoice

// Person.state: a speaker chip of the note header.
namespace PersonState {
Q_NAMESPACE
QML_ELEMENT
enum Value { User = 0, Settled = 1, ToName = 2 };
Q_ENUM_NS(Value)
}  // namespace PersonState

// SpeakerRow.tone: a line of the speakers sheet.
namespace SpeakerTone {
Q_NAMESPACE
QML_ELEMENT
enum Value { Own = 0, Sure = 1, Unsure = 2 };
Q_ENUM_NS(Value)
}  // namespace SpeakerTone

// TurnRow.mark: the play marker of a transcript turn.
namespace TurnMark {
Q_NAMESPACE
QML_ELEMENT
enum Value { Unmarked = 0, Paused = 1, Playing = 2 };
Q_ENUM_NS(Value)
}  // namespace TurnMark

// ListRow.tone: the status line of a recording row.
namespace StatusTone {
Q_NAMESPACE
QML_ELEMENT
enum Value { NoStatus = 0, Quiet = 1, Active = 2, Chip = 3 };
Q_ENUM_NS(Value)
}  // namespace StatusTone

// Note.calendar_access and SettingsData.calendar_access: whether the
// calendars can be read.
namespace CalendarAccess {
Q_NAMESPACE
QML_ELEMENT
enum Value { NotAsked = 0, Granted = 1, Refused = 2, NoCalendar = 3 };
Q_ENUM_NS(Value)
}  // namespace CalendarAccess

// DictionaryData.kind: the open entry's kind.
namespace EntryKind {
Q_NAMESPACE
QML_ELEMENT
enum Value { Person = 0, Term = 1 };
Q_ENUM_NS(Value)
}  // namespace EntryKind

// DictRow.header: an entry row or a section heading.
namespace DictRowKind {
Q_NAMESPACE
QML_ELEMENT
enum Value { Item = 0, Heading = 1 };
Q_ENUM_NS(Value)
}  // namespace DictRowKind

// FolderData.mode: a folder's filing mode.
namespace FolderMode {
Q_NAMESPACE
QML_ELEMENT
enum Value { Off = 0, Rules = 1, Ai = 2 };
Q_ENUM_NS(Value)
}  // namespace FolderMode

// AddData.access: whether the Voice Memos folder could be listed.
namespace MemosAccess {
Q_NAMESPACE
QML_ELEMENT
enum Value { Read = 0, Unreadable = 1, Missing = 2 };
Q_ENUM_NS(Value)
}  // namespace MemosAccess
