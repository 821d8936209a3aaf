import QtQuick
import Kavro.Foundation
import Kavro.Controls
import Kavro.Window

// One placed piece of a fix row, drawn by its FixPartKind: a word to replace
// (tinted, struck through), a kept word, a question chip, the arrow, nothing
// at the edit slot (the row's field lies there), a remark. A click on a word
// sends its keep key.
Item {
    id: root

    property string fix_id
    property var part: null

    readonly property int kind: part ? part.kind : -1
    readonly property string text: part ? part.text : ""

    Loader {
        objectName: "replaced"
        active: root.kind === FixPartKind.Replaced
        sourceComponent: Item {
            width: root.width
            height: root.height
            Rectangle {
                x: 1
                y: 1
                width: root.width - 2
                height: root.height - 2
                radius: 6
                border.width: 0
                color: Theme.tint
            }
            Body {
                id: struck
                objectName: "word"
                x: 9
                y: 4
                width: natural_width
                text: root.text
                weight: 600
            }
            Rectangle {
                objectName: "strike"
                x: 9
                y: 4 + Metrics.snap(9.94, Theme.scale)
                width: struck.natural_width
                height: 1
                color: Theme.ink
            }
        }
    }

    Loader {
        objectName: "kept"
        active: root.kind === FixPartKind.Kept
        sourceComponent: Item {
            width: root.width
            height: root.height
            Rectangle {
                x: 1
                y: 1
                width: root.width - 2
                height: root.height - 2
                radius: 6
                color: "transparent"
                border.width: 1
                border.color: Theme.border
            }
            Body {
                id: kept_word
                objectName: "word"
                x: 9
                y: 4
                width: natural_width
                text: root.text
                color: Theme.secondary
            }
            Body {
                objectName: "kept_label"
                x: 9 + kept_word.natural_width + 5
                y: 7
                width: natural_width
                text: "kept"
                size: 11
                weight: 600
                color: Theme.secondary
            }
        }
    }

    Loader {
        objectName: "question"
        active: root.kind === FixPartKind.Question
        sourceComponent: Chip {
            active: true
            icon: "questionmark.circle.fill"
            text: root.text
        }
    }

    Loader {
        objectName: "arrow"
        active: root.kind === FixPartKind.Arrow
        sourceComponent: Icon {
            name: "arrow.right"
            size: 11
            weight: 600
            color: Theme.secondary
            width: Math.max(box_width, 0)
            height: Math.max(box_height, 0)
            x: (root.width - width) / 2
            y: (root.height - height) / 2
        }
    }

    Loader {
        objectName: "remark"
        active: root.kind === FixPartKind.Remark
        sourceComponent: Body {
            width: natural_width
            text: root.text
            size: 13
            color: Theme.secondary
        }
    }

    MouseArea {
        objectName: "keep_area"
        x: 0
        y: 0
        width: root.width
        height: root.height
        enabled: root.kind === FixPartKind.Replaced || root.kind === FixPartKind.Kept
        visible: enabled
        cursorShape: Qt.PointingHandCursor
        onClicked: Note.item_clicked("keep:" + root.fix_id + "|" + root.text)
    }
}
