import QtQuick

// The note's header: title, date line, chips.
Item {
  property var correction_popover: null
  property var calendar_popover: null
}
