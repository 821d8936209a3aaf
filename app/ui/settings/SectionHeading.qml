import QtQuick
import Kavro.Foundation

// A section's heading: one bold line, 10 in from the panel's left edge, in
// line with the rows' texts.
Item {
    id: root

    property string text

    SettingsText {
        objectName: "heading_text"
        text: root.text
        weight: 700
        x: 10
        y: 0
        height: 15
        width: Math.max(minimum_width, root.width - 10)
    }
}
