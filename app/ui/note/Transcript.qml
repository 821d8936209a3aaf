import QtQuick

// The transcript column.
Item {
}
