import QtQuick
import QtQuick.Layouts
import Kavro.Foundation

// A tinted pill with an optional symbol and a short text; sizes itself.
Item {
    id: root

    property string icon
    property string text
    property bool active: false

    readonly property bool has_icon: icon !== ""
    readonly property real icon_width: glyph.item ? glyph.item.box_width : 0
    readonly property real text_x: has_icon ? 8 + icon_width + 4 : 8
    readonly property real preferred_width: text_x + label.natural_width + 8

    implicitWidth: preferred_width
    implicitHeight: 19
    width: preferred_width
    height: 19
    Layout.minimumWidth: preferred_width
    Layout.preferredWidth: preferred_width
    Layout.minimumHeight: 19
    Layout.maximumHeight: 19

    Rectangle {
        x: 0
        y: 0
        width: root.width
        height: 19
        radius: 9.5
        border.width: 0
        color: root.active ? Theme.highlight : Theme.tint
    }

    Loader {
        id: glyph
        active: root.has_icon
        x: 8
        y: 0
        sourceComponent: Icon {
            name: root.icon
            size: 10
            weight: Theme.semibold
            width: box_width
            height: Math.max(box_height, 19)
        }
    }

    Body {
        id: label
        x: root.text_x
        y: Math.max(19 - height, 0) / 2
        width: natural_width
        text: root.text
        size: 12
        weight: root.active ? 600 : 400
    }
}
