import QtQuick
import Kavro.Window

// What a host of the microphone menu keeps: the handle of the menu it showed
// last, the opening (closing that one first, so it never shows two) and the
// answer to a request. Place it at the host's top-left corner.
Item {
    id: root

    // The menu's left edge and the gap between its bottom and the host's top.
    property real menu_x: 0
    property real menu_gap: 0
    // Whether the host answers requests now (the record button not while a recording is under way).
    property bool answers: true
    property var menu: null

    width: 0
    height: 0

    // A click: the list is rebuilt first, so the menu shows the current devices.
    function open_from_click() {
        Calls.list_mics()
        show()
    }

    function show() {
        if (menu) {
            menu.close()
            menu = null
        }
        // The menu's file is loaded on the first opening.
        var shown = Qt.createComponent("qrc:/Kavro/Calls/MicMenu.qml")
            .createObject(root, { host: root, menu_x: root.menu_x, menu_gap: root.menu_gap })
        menu = shown
        shown.open()
    }

    // A request: the menu shows Calls.mics as it is, without refreshing it.
    Connections {
        target: Calls
        function onMic_menu_requestedChanged() {
            if (!Calls.mic_menu_requested || !root.answers) return
            Calls.mic_menu_requested = false
            root.show()
        }
    }
}
