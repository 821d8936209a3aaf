import QtQuick
import Kavro.Foundation
import Kavro.Controls

// One step of the "Start from" list: check box, title with its place tag,
// the explanation and an optional note on the left; the last result and how
// long the step took on the right. The whole line is one click target while
// the step can be chosen. Its height is its own.
Item {
    id: root

    property var row: null

    signal clicked()

    readonly property bool blocked: row ? row.blocked : false
    readonly property bool source_gone: row ? row.source_gone : false
    readonly property bool written: row ? row.written : false
    readonly property bool clickable: !blocked && !source_gone
    readonly property string note: row ? row.note : ""
    // An empty explanation takes no height.
    readonly property real explanation_height: explanation.text === "" ? 0 : explanation.height
    readonly property real right_width: Math.max(verdict.natural_width + result.natural_width, last_run.natural_width)

    implicitHeight: 12 + Math.max(21 + root.explanation_height + (note !== "" ? 21 : 0), 18) + 12
    height: implicitHeight

    Rectangle {
        objectName: "background"
        x: 0
        y: 0
        width: root.width
        height: root.height
        radius: 8
        color: root.row && root.row.start ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.06) : "transparent"
    }
    HoverFill {
        objectName: "hover"
        x: 0
        y: 0
        width: root.width
        height: root.height
        inset: 0
        radius: 8
        on: area.containsMouse && root.clickable
    }

    Item {
        objectName: "content"
        x: 0
        y: 0
        width: root.width
        height: root.height
        opacity: area.pressed ? 0.7 : 1

        Item {
            objectName: "check_layer"
            x: 12
            y: 14
            width: 16
            height: 16
            opacity: root.blocked ? 0.55 : 1
            CheckBox {
                objectName: "check"
                checked: root.written
            }
        }
        Body {
            id: title
            objectName: "title"
            x: 42
            y: 12.5
            width: natural_width
            text: root.row ? root.row.title : ""
            color: Theme.label
            weight: 600
        }
        WhereTag {
            objectName: "place"
            x: 42 + title.natural_width + 8
            y: 12
            text: root.row ? root.row.place : ""
            active: root.row ? root.row.to_claude : false
        }
        Paragraph {
            id: explanation
            objectName: "explanation"
            x: 42
            y: 33
            width: root.width - 94 - root.right_width
            text: root.row ? root.row.explanation : ""
            color: Theme.secondary
            size: 13
        }
        Loader {
            objectName: "note_line"
            active: root.note !== ""
            x: 42
            y: 33 + root.explanation_height + 6
            sourceComponent: Body {
                objectName: "note"
                width: natural_width
                text: root.note
                color: Theme.secondary
                size: 12
            }
        }
        Body {
            id: verdict
            objectName: "verdict"
            x: result.x - natural_width
            y: 12
            width: natural_width
            text: root.row ? root.row.verdict : ""
            weight: 500
            size: 13
            color: root.written ? Theme.accent : Theme.ink
        }
        Body {
            id: result
            objectName: "result"
            x: root.width - 12 - natural_width
            y: 12
            width: natural_width
            text: root.row ? root.row.result : ""
            weight: 600
            size: 13
            color: root.written ? Theme.accent : Theme.ink
        }
        Body {
            id: last_run
            objectName: "last_run"
            x: root.width - 12 - natural_width
            y: 12 + result.height + 2
            width: natural_width
            text: root.row ? root.row.last_run : ""
            color: Theme.secondary
            size: 12
        }
    }

    MouseArea {
        id: area
        objectName: "area"
        x: 0
        y: 0
        width: root.width
        height: root.height
        enabled: root.clickable
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
