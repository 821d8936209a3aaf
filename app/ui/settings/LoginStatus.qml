import QtQuick
import Kavro.Controls
import Kavro.Window

// Why the last open-at-login change failed, under its switch: the warning
// icon and the message, wrapping; the row grows with it.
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
        objectName: "login_label"
        text: SettingsData.login_problem
        warning: true
        x: 10
        // Centred in the row's inner height, as an import's status line is.
        y: 9 + Math.max(root.height - 18 - height, 0) / 2
        width: Math.max(root.width - 20, 0)
    }
}
