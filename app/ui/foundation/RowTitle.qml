import QtQuick
import QtQuick.Layouts
import Kavro.Foundation

// The title at the left of a settings row, centred vertically in the row's
// height. A title that neither wraps nor elides keeps its whole width and runs
// past the right edge; in a row layout it stretches.
Item {
    id: root

    property string text
    property int alignment: Text.AlignLeft
    property int overflow: Text.ElideNone

    Layout.minimumWidth: label.minimum_width
    Layout.preferredWidth: Math.max(label.text_width, label.minimum_width)
    Layout.fillWidth: true

    SettingsText {
        id: label
        x: 0
        y: Math.max(root.height - 15, 0) / 2
        height: 15
        width: Math.max(root.width, minimum_width)
        text: root.text
        alignment: root.alignment
        overflow: root.overflow
    }
}
