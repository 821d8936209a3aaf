import QtQuick

// A pop-over of the note pane; one per window.
Item {
  function open_at(x, y) {}
  function close() {}
}
