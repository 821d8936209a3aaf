import QtQuick
import Kavro.Foundation
import Kavro.Controls

// The pop-up button of a settings row: its label and an up-and-down chevron
// on a white body. A click opens a fresh menu over the button (an earlier
// copy closed first); a pick closes the menu, then reports the entry's key.
// The label follows what the owner sets, never the pick itself.
Item {
    id: root

    property string text
    property var entries: []

    signal picked(string key)

    // The menu this button has open, null when none.
    property var open_menu: null

    width: label.natural_width + 34
    height: 22

    function close_menu() {
        if (!open_menu)
            return
        var m = open_menu
        open_menu = null
        m.close()
    }
    function open() {
        close_menu()
        open_menu = menu.createObject(root)
        open_menu.open()
    }
    function pick(key) {
        close_menu()
        root.picked(key)
    }

    Shadow {
        anchors.fill: parent
        radius: 6
        offset_y: 0.5
        blur: 1.5
        color: Theme.control_shadow
    }
    Rectangle {
        anchors.fill: parent
        radius: 6
        color: Theme.control
    }
    SettingsText {
        id: label
        objectName: "label"
        text: root.text
        x: 9
        y: Metrics.snap(3.5, Theme.scale)
        width: natural_width
        height: 15
    }
    Icon {
        objectName: "chevron"
        name: "chevron.up.chevron.down"
        size: 9
        weight: 600
        color: Theme.chevron
        x: root.width - 18
        width: 12
        height: Math.max(box_height, 0)
        y: (22 - height) / 2
    }
    MouseArea {
        objectName: "opener"
        anchors.fill: parent
        onClicked: root.open()
    }

    Component {
        id: menu
        MenuPopup {
            id: popup
            objectName: "menu"
            x: -6
            y: -5
            entries: root.entries
            onPicked: (key) => root.pick(key)
            onClosed: {
                if (root.open_menu === popup)
                    root.open_menu = null
                popup.destroy()
            }
        }
    }
}
