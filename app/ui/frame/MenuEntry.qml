import QtQuick

// One item of the window's menu bar, before any menu shows it: its object
// name, title, keys (also its shortcut, Ctrl where the Mac has Command),
// whether it is on, and its choice. The shortcut works from the start.
Shortcut {
    property string name
    property string title
    property string keys
    signal chosen()
    sequence: keys
    onActivated: chosen()
}
