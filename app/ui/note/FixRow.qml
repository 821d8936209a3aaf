import QtQuick

// A proposed fix's row in the note column (kind 5): its parts and buttons.
Item {
  property var item: null
}
