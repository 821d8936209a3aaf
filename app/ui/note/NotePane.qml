import QtQuick

// The note pane: what the selected recording shows.
Item {
}
