import QtQuick
import Kavro.Foundation
import Kavro.Controls

// Whether to remember the right words in the dictionary: a check box with
// its label, and for a new entry the kind chooser at the right end.
Item {
    id: root

    property bool checked: false
    property string text
    property bool new_entry: false
    property string kind

    signal toggled()
    signal picked(string kind)

    width: 364
    height: 24

    Item {
        id: check
        objectName: "check_cell"
        x: 0
        y: 0
        width: chooser.item ? 364 - 6 - chooser.item.width : 364
        height: 24
        CheckBox {
            objectName: "remember_box"
            x: 0
            y: Metrics.snap(4, Theme.scale)
            checked: root.checked
        }
        Body {
            objectName: "remember_text"
            x: 22
            y: Metrics.snap((24 - height) / 2, Theme.scale)
            width: check.width - 22
            text: root.text
            size: 13
            overflow: Text.ElideRight
        }
        MouseArea {
            objectName: "remember_area"
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.toggled()
        }
    }
    Loader {
        id: chooser
        objectName: "chooser_cell"
        active: root.new_entry
        x: 364 - (item ? item.width : 0)
        y: 0
        sourceComponent: KindChooser {
            kind: root.kind
            on: root.checked
            onPicked: (kind) => root.picked(kind)
        }
    }
}
