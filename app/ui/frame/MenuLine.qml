import QtQuick.Controls

// The line between groups of a menu bar menu's items.
MenuSeparator {}
