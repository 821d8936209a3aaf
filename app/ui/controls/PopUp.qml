import QtQuick
import Kavro.Foundation
import Kavro.Controls

// A compact drop-down button: the current choice and an up-and-down chevron;
// a click opens the choices in a menu panel just below it. Picking closes the
// menu and reports the key; the button keeps no choice of its own.
Item {
    id: root

    property string text
    property string sizing_text
    property var entries: []

    signal picked(string key)

    // The menu this button has open, null when none.
    property var open_menu: null

    implicitWidth: Math.max(label.natural_width, sizer.natural_width) + 46
    implicitHeight: 24
    width: implicitWidth
    height: 24

    function open() {
        if (open_menu)
            open_menu.close()
        open_menu = menu.createObject(root)
        open_menu.open()
    }

    function pick(key) {
        if (open_menu) {
            var m = open_menu
            open_menu = null
            m.close()
        }
        root.picked(key)
    }

    Rectangle {
        x: 0
        y: 0
        width: root.width
        height: 24
        radius: 6
        color: Theme.popup_edge
        border.width: 0
    }
    Body {
        id: sizer
        visible: false
        text: root.sizing_text
        size: 13
    }
    Body {
        id: label
        objectName: "label"
        text: root.text
        size: 13
        x: 12
        width: natural_width
        y: Metrics.snap((24 - height) / 2, Theme.scale)
    }
    Icon {
        objectName: "chevron"
        name: "chevron.up.chevron.down"
        size: 9
        weight: 600
        width: Math.max(box_width, 0)
        height: Math.max(box_height, 0)
        x: root.width - 12 - width
        y: (24 - height) / 2
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.open()
    }

    Component {
        id: menu
        MenuPopup {
            id: popup
            objectName: "menu"
            x: 0
            y: 26
            entries: root.entries
            icon_column: true
            onPicked: (key) => root.pick(key)
            onClosed: {
                if (root.open_menu === popup)
                    root.open_menu = null
                popup.destroy()
            }
        }
    }
}
