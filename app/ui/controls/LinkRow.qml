import QtQuick
import Kavro.Foundation

// One clickable link line of the note column: a plain link, or an icon link
// when the row names a symbol. A click reports the row's key, unchanged; the
// note screen hands it to Note.item_clicked.
Item {
    id: root

    property var item: ({})

    signal clicked(string key)

    readonly property string icon: item && item.icon ? item.icon : ""
    readonly property string label: item && item.text ? item.text : ""
    readonly property string key: item && item.id ? item.id : ""
    readonly property color tone_color: item && Math.abs(item.tone - Tone.Muted) < 0.000001 ? Theme.secondary : Theme.accent

    Loader {
        active: root.icon === ""
        sourceComponent: LinkButton {
            objectName: "link"
            x: 10
            y: (root.height - 16) / 2
            text: root.label
            color: root.tone_color
            onClicked: root.clicked(root.key)
        }
    }
    Loader {
        active: root.icon !== ""
        sourceComponent: Item {
            objectName: "icon_link"
            x: 10
            y: (root.height - 16) / 2
            width: glyph.box_width + 8 + text.natural_width
            height: 16

            HoverFill {
                x: 0
                y: 0
                width: parent.width
                height: 16
                on: area.containsMouse
            }
            Icon {
                id: glyph
                name: root.icon
                size: 13
                weight: 500
                color: root.tone_color
                x: 0
                width: box_width
                height: box_height
                y: Metrics.snap(8.27099609375 - box_height / 2, Theme.scale)
            }
            Body {
                id: text
                text: root.label
                size: 13
                weight: 500
                color: root.tone_color
                x: glyph.box_width + 8
                y: 0
                width: natural_width
            }
            MouseArea {
                id: area
                x: 0
                y: 0
                width: parent.width
                height: 16
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: root.clicked(root.key)
            }
        }
    }
}
