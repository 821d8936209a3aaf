import QtQuick
import Kavro.Controls
import Kavro.Window

// The last key test's outcome: an hourglass while it runs, else a check mark
// or the warning triangle, the text muted as a note in every state.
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
        objectName: "key_test_label"
        text: SettingsData.key_test
        warning: SettingsData.key_test_failed
        icon: SettingsData.key_testing ? "hourglass"
            : SettingsData.key_test_failed ? "exclamationmark.triangle.fill" : "checkmark"
        small: true
        muted: true
        x: 10
        // Centred in the row's inner height, as an import's status line is.
        y: 9 + Math.max(root.height - 18 - height, 0) / 2
        width: Math.max(root.width - 20, 0)
    }
}
