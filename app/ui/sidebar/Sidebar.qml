import QtQuick

// The window's left column.
Item {
}
