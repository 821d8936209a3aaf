import QtQuick
import Kavro.Foundation

// A clickable time stamp: a small play symbol and the time in tabular digits.
Item {
    id: root

    property string text
    property real size: 13
    property real icon_offset: 0

    signal clicked()

    readonly property color current_color: area.pressed ? Theme.accent_pressed : Theme.accent

    implicitWidth: glyph.box_width + 4 + digits.natural_width
    implicitHeight: digits.height
    width: implicitWidth
    height: digits.height

    HoverFill {
        x: 0
        y: 0
        width: root.width
        height: root.height
        on: area.containsMouse
    }
    Icon {
        id: glyph
        objectName: "glyph"
        name: "play.fill"
        size: root.size - 5
        weight: Theme.bold
        color: root.current_color
        x: 0
        width: box_width
        height: box_height
        y: Metrics.snap((digits.height - box_height) / 2 + root.icon_offset, Theme.scale)
    }
    Digits {
        id: digits
        objectName: "digits"
        text: root.text
        size: root.size
        weight: Theme.medium
        color: root.current_color
        x: glyph.box_width + 4
        y: 0
        width: natural_width
    }
    MouseArea {
        id: area
        x: 0
        y: 0
        width: root.width
        height: root.height
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
