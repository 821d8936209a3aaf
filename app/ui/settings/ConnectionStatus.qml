import QtQuick
import Kavro.Controls
import Kavro.Window

// What went wrong with the last connection change, always with the warning
// triangle; it goes when the message is cleared.
Item {
    id: root

    implicitHeight: Math.max(38, label.content_height + 18)

    Loader {
        active: true
        width: root.width
        sourceComponent: Component {
            Divider {}
        }
    }
    FormLabel {
        id: label
        objectName: "connection_label"
        text: SettingsData.mcp_problem
        warning: true
        small: true
        x: 10
        // Centred in the row's inner height, as an import's status line is.
        y: 9 + Math.max(root.height - 18 - height, 0) / 2
        width: Math.max(root.width - 20, 0)
    }
}
