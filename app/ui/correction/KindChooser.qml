import QtQuick
import QtQuick.Templates as T
import Kavro.Foundation
import Kavro.Controls

// The kind of a new dictionary entry: its label and a chevron on a faint
// box; while on, a click opens the "person" / "term" menu just below.
// Picking closes the menu, then reports the key.
Item {
    id: root

    property string kind
    property bool on: true

    signal picked(string kind)

    // The menu this chooser has open, null when none.
    property var open_menu: null

    width: label.natural_width + 46
    height: 24
    opacity: on ? 1 : 0.45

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
        border.width: 0
        color: Theme.chooser_fill
    }
    Body {
        id: label
        objectName: "kind_label"
        x: 12
        y: Metrics.snap((24 - height) / 2, Theme.scale)
        width: natural_width
        text: root.kind
        size: 13
    }
    Icon {
        objectName: "chevron"
        name: "chevron.up.chevron.down"
        size: 10
        weight: 600
        width: Math.max(box_width, 0)
        height: Math.max(box_height, 0)
        x: root.width - 8 - width
        y: Metrics.snap((24 - height) / 2, Theme.scale)
    }
    MouseArea {
        objectName: "chooser_area"
        anchors.fill: parent
        enabled: root.on
        cursorShape: Qt.PointingHandCursor
        onClicked: root.open()
    }

    Component {
        id: menu
        MenuPopup {
            id: popup
            objectName: "kind_menu"
            // It holds the focus while open; Escape closes it, and the
            // focus goes back to where it was.
            property Item focus_before: null
            focus: true
            closePolicy: T.Popup.CloseOnPressOutside | T.Popup.CloseOnEscape
            onAboutToShow: focus_before = root.Window.window ? root.Window.window.activeFocusItem : null
            x: 0
            y: 26
            entries: [{ key: "person", icon: "", title: "person", separator: false },
                      { key: "term", icon: "", title: "term", separator: false }]
            onPicked: (key) => root.pick(key)
            onClosed: {
                if (root.open_menu === popup)
                    root.open_menu = null
                var f = focus_before
                focus_before = null
                if (f)
                    f.forceActiveFocus()
                popup.destroy()
            }
        }
    }
}
