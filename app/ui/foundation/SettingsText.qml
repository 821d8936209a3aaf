import QtQuick
import QtQuick.Layouts
import Kavro.Foundation

// The text element of the settings window: system font 13 px, weight 460,
// letter spacing 0.5; reports its width at the physical resolution and its
// height snapped to physical pixels. Stretches in a row layout.
SystemText {
    color: Theme.label
    line_height: 1.0
    readonly property real text_width: natural_width
    readonly property real text_height: content_height
    Layout.fillWidth: true
}
