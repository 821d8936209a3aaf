import QtQuick
import Kavro.Foundation
import Kavro.Window

// The correction panel's word chips, each where the logic placed it; the
// picked word tinted. A click reports the chip's word.
Item {
    id: root

    property var words: []

    signal picked(string word)

    Repeater {
        model: root.words
        Rectangle {
            required property var modelData
            readonly property bool chosen: modelData.kind === WordChipKind.Picked
            objectName: "chip"
            x: modelData.x
            y: modelData.y
            width: modelData.width
            height: modelData.height
            radius: 6
            color: chosen ? Theme.tint : "transparent"
            border.width: chosen ? 0 : 1
            border.color: Theme.border
            Body {
                objectName: "chip_word"
                x: 7
                y: 2
                width: natural_width
                text: modelData.text
                size: 13
                weight: chosen ? 600 : 400
                color: chosen ? Theme.ink : Theme.secondary
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.picked(modelData.text)
            }
        }
    }
}
