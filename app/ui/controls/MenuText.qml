import QtQuick
import QtQuick.Layouts
import Kavro.Foundation

// The one-line label of a menu row in the system font; measures its width at
// the window's physical resolution so the panel is wide enough for it.
Item {
    id: root

    property string text
    property color color: Theme.ink
    property real size: 13
    property int weight: 460

    readonly property real ascent: Metrics.round(size * 0.9521484375)
    readonly property real line_height: ascent + Metrics.round(size * 0.2412109375)
    readonly property real measured_width: Metrics.natural(Metrics.text_width(text, "system-ui", Math.round(size * Theme.scale), weight,
                                                                               0.5 * Theme.scale), Theme.scale)

    implicitWidth: measured_width
    implicitHeight: line_height
    width: measured_width
    height: line_height
    Layout.minimumWidth: measured_width
    Layout.preferredWidth: measured_width

    Text {
        x: 0
        y: root.ascent - root.size * 0.9521484375
        width: root.measured_width
        text: root.text
        textFormat: Text.PlainText
        color: root.color
        font.family: "system-ui"
        font.pixelSize: root.size
        font.weight: root.weight
        font.letterSpacing: 0.5
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignTop
        wrapMode: Text.NoWrap
        clip: true
        Accessible.role: Accessible.StaticText
        Accessible.name: root.text
    }
}
