import QtQuick
import QtQuick.Layouts
import Kavro.Foundation

// A small note of the settings window in the system font at 11 px, wrapped to
// its width; its height is its lines' height snapped to physical pixels.
Item {
    id: root

    property string text
    property color color: Theme.label_secondary

    // "system-ui" draws in Inter: measured in Inter at size × scale, and broken
    // where that measurement says, so a box as wide as the natural width holds
    // the note on one line.
    readonly property real natural_width: Metrics.natural(
        Measure.width(text, 11 * Theme.scale, 460, 0.3 * Theme.scale), Theme.scale)
    readonly property string shown_text: Measure.broken(text, 11 * Theme.scale, 460, 0.3 * Theme.scale, width * Theme.scale)
    // The text engine's height for the wrapped lines.
    readonly property real lines_height: shown.implicitHeight

    implicitWidth: natural_width
    implicitHeight: Metrics.ceil_px(lines_height - 0.4736328125, Theme.scale)
    height: implicitHeight
    Layout.minimumWidth: 0
    Layout.preferredWidth: natural_width
    Layout.fillWidth: true
    Layout.minimumHeight: height
    Layout.maximumHeight: height

    Text {
        id: shown
        x: 0
        y: -0.4736328125
        width: root.width
        height: implicitHeight
        text: root.shown_text
        textFormat: Text.PlainText
        color: root.color
        font.family: "system-ui"
        font.pixelSize: 11
        font.weight: 460
        font.letterSpacing: 0.3
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignTop
        wrapMode: Text.NoWrap
        elide: Text.ElideNone
        Accessible.role: Accessible.StaticText
        Accessible.name: root.text
    }
}
