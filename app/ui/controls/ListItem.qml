import QtQuick
import Kavro.Foundation

// One clickable line of the dictionary's entry list: the name, and at the
// right either the number of spellings or a "to fix" chip. 29 px high.
Item {
    id: root

    property var row: ({})
    property bool selected: false

    signal clicked()

    readonly property string label: row && row.label ? row.label : ""
    readonly property int count: row && row.count > 0 ? row.count : 0
    readonly property bool has_problem: !!(row && row.has_problem)
    readonly property bool flagged: !!(row && row.flagged)
    readonly property bool shows_number: count > 0 && !has_problem
    readonly property real room: has_problem ? chip.width + 8
        : count > 0 ? number.natural_width + 8 + (flagged ? 14 : 0)
        : 0

    height: 29
    implicitHeight: 29

    Rectangle {
        x: 0
        y: 0
        width: root.width
        height: 29
        radius: 8
        color: root.selected ? Theme.faint : "transparent"
    }
    Rectangle {
        objectName: "hover"
        x: 0
        y: 0
        width: root.width
        height: 29
        radius: 8
        color: area.containsMouse ? Theme.hover : "transparent"
    }
    MouseArea {
        id: area
        x: 0
        y: 0
        width: root.width
        height: 29
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
    Body {
        objectName: "name"
        text: root.label
        weight: root.selected ? 600 : 400
        overflow: Text.ElideRight
        opacity: area.pressed ? 0.7 : 1
        x: 10
        y: 6
        width: root.width - 20 - root.room
        visible: width > 0
    }
    // Made only on a row at fault, so a long list builds few.
    Loader {
        id: chip
        objectName: "chip"
        active: root.has_problem
        visible: active
        x: root.width - 10 - width
        y: 5
        sourceComponent: Chip {
            active: true
            icon: "exclamationmark.triangle.fill"
            text: "to fix"
        }
    }
    Loader {
        active: root.count > 0 && root.flagged && !root.has_problem
        sourceComponent: Icon {
            objectName: "flag_icon"
            name: "questionmark.circle.fill"
            size: 11
            width: box_width
            height: 17
            x: number.x - 3 - box_width
            y: 6
        }
    }
    Digits {
        id: number
        objectName: "number"
        visible: root.shows_number
        text: String(root.count)
        size: 12
        color: root.flagged ? Theme.ink : Theme.secondary
        weight: root.flagged ? 600 : 400
        width: natural_width
        x: root.width - 10 - natural_width
        y: 7
    }
}
