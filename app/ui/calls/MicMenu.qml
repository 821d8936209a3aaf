import QtQuick
import Kavro.Controls
import Kavro.Window

// The microphone menu over Calls.mics, opened upwards from its host (the
// record button or the live panel), which keeps it as `menu`. A pick closes
// it, then reports the key; a press outside closes it and reports nothing.
MenuPopup {
    id: popup

    // The host, whose `menu` names the popup it showed last.
    property Item host
    // Where the host wants the menu's left edge and the gap above its top.
    property real menu_x: 0
    property real menu_gap: 0

    objectName: "menu"
    entries: Calls.mics
    icon_column: true
    focus: true
    x: menu_x
    y: -menu_gap - height

    onPicked: (key) => {
        if (host && host.menu) {
            var shown = host.menu
            host.menu = null
            shown.close()
        }
        Calls.mic_picked(key)
    }
    onClosed: destroy()
}
