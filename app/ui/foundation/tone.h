// Run.tone and NoteItem.tone: the colour class of a run, link or action,
// named for QML (`Tone.Accent`). The fields stay int: the widgets compare
// them as numbers, within 1e-6, and draw any other value plainly.
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace Tone {
Q_NAMESPACE
QML_ELEMENT
enum Value { Plain = 0, Muted = 1, Accent = 2 };
Q_ENUM_NS(Value)
}  // namespace Tone
