import QtQuick
import Kavro.Controls

// A row with a text (and note) and a pop-up button at its right end,
// centred in the row's height; a divider on top.
Item {
    id: root

    property string text
    property string note
    property string label
    property var entries: []

    signal picked(string key)

    readonly property alias button: button

    implicitHeight: Math.max(38, Math.max(row_text.block_height, 22) + 18)

    Loader {
        active: true
        width: root.width
        sourceComponent: Component {
            Divider {}
        }
    }
    RowText {
        id: row_text
        objectName: "row_text"
        text: root.text
        note: root.note
        x: 10
        y: 9
        width: Math.max(root.width - 20 - 12 - button.width, 0)
        height: root.height - 18
    }
    PopUpButton {
        id: button
        objectName: "popup_button"
        text: root.label
        entries: root.entries
        x: root.width - 10 - width
        y: 9 + Math.max(root.height - 18 - 22, 0) / 2
        onPicked: (key) => root.picked(key)
    }
}
