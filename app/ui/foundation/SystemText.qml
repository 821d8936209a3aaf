import QtQuick
import QtQuick.Layouts
import Kavro.Foundation

// Text in the platform's interface font ("system-ui") at 13 px, measured at the
// physical resolution; its content height is snapped up to physical pixels.
Item {
    id: root

    property string text
    property color color: "#000000"
    property int weight: 460
    property real letter_spacing: 0.5
    property real line_height: 1.05
    property int wrap: Text.NoWrap
    property int overflow: Text.ElideNone
    property int alignment: Text.AlignLeft

    readonly property real natural_width: Metrics.natural(measure.implicitWidth, Theme.scale)
    readonly property real content_height: Metrics.ceil_px(shown.implicitHeight - 0.3779296875, Theme.scale)
    readonly property real minimum_width: (wrap === Text.NoWrap && overflow === Text.ElideNone) ? natural_width : 0

    implicitWidth: natural_width
    implicitHeight: 15
    height: 15
    Layout.minimumWidth: minimum_width
    Layout.preferredWidth: Math.max(natural_width, minimum_width)

    Item {
        width: 0
        height: 0
        clip: true
        Text {
            id: measure
            visible: false
            text: root.text
            textFormat: Text.PlainText
            font.family: "system-ui"
            font.pixelSize: Math.round(13 * Theme.scale)
            font.weight: root.weight
            font.letterSpacing: root.letter_spacing * Theme.scale
        }
    }

    Text {
        id: shown
        x: 0
        y: -0.3779296875
        width: root.width
        text: root.text
        textFormat: Text.PlainText
        color: root.color
        font.family: "system-ui"
        font.pixelSize: 13
        font.weight: root.weight
        font.letterSpacing: root.letter_spacing
        lineHeight: root.line_height
        wrapMode: root.wrap
        elide: root.overflow
        horizontalAlignment: root.alignment
        verticalAlignment: Text.AlignTop
        Accessible.role: Accessible.StaticText
        Accessible.name: root.text
    }
}
