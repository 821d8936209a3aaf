import QtQuick
import Kavro.Foundation

// A pill button of a card's footer: the plain look (card face, tinted while
// hovered or pressed, a border) or the accent look, which a false `active`
// dims and makes deaf. Sizes itself to its label and its optional key hint,
// drawn 6 after the label at 70 % opacity.
Item {
    id: root

    property string text
    property bool accent: false
    property bool active: true
    property string hint

    signal clicked()

    readonly property bool hovered: area.containsMouse
    readonly property bool pressed: area.pressed

    implicitWidth: label.natural_width + 28 + (hint !== "" ? 6 + hint_label.natural_width : 0)
    implicitHeight: 32
    width: implicitWidth
    height: 32
    opacity: accent && !active ? 0.45 : 1

    Rectangle {
        objectName: "face"
        x: 0
        y: 0
        width: root.width
        height: 32
        radius: 16
        border.width: root.accent ? 0 : 1
        border.color: Theme.border
        color: root.accent
               ? ((area.pressed || (area.containsMouse && root.active)) ? Theme.accent_pressed : Theme.accent)
               : ((area.pressed || area.containsMouse) ? Theme.tint : Theme.card)
    }
    Body {
        id: label
        objectName: "label"
        x: 14
        y: Metrics.snap((32 - height) / 2, Theme.scale)
        width: natural_width
        text: root.text
        size: 13
        weight: 600
        color: !root.accent ? Theme.ink : root.active ? Theme.label_on_accent : Theme.label_on_accent_dim
    }
    Item {
        objectName: "hint_layer"
        x: 0
        y: 0
        width: root.width
        height: 32
        opacity: 0.7
        visible: root.hint !== ""
        Body {
            id: hint_label
            objectName: "hint"
            x: 14 + label.natural_width + 6
            y: label.y
            width: natural_width
            text: root.hint
            size: 13
            weight: 600
            color: label.color
        }
    }
    MouseArea {
        id: area
        objectName: "area"
        x: 0
        y: 0
        width: root.width
        height: 32
        enabled: root.active
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
