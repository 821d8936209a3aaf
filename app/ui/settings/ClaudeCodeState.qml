import QtQuick
import Kavro.Controls
import Kavro.Foundation
import Kavro.Window

// What Claude Code's command is up to, and the one next step offered
// ("Install" or "Sign In"; no button when there is none).
Item {
    id: root

    readonly property bool has_button: SettingsData.claude_code_action !== ""
    readonly property real button_width: button.item ? button.width : 0

    implicitHeight: Math.max(38, Math.max(state_text.block_height, has_button ? 22 : 0) + 18)

    Loader {
        active: true
        width: root.width
        sourceComponent: Component {
            Divider {}
        }
    }
    RowText {
        id: state_text
        objectName: "claude_code_text"
        text: "Claude Code"
        note: SettingsData.claude_code
        x: 10
        y: 9
        width: Math.max(root.width - 20 - (root.has_button ? root.button_width + 12 : 0), 0)
        height: root.height - 18
    }
    Loader {
        id: button
        objectName: "claude_code_button"
        active: root.has_button
        visible: active
        x: root.width - 10 - width
        y: 9 + Math.max(root.height - 18 - 22, 0) / 2
        sourceComponent: Component {
            PushButton {
                text: SettingsData.claude_code_action
                onClicked: SettingsData.button(SettingsData.claude_code_action)
            }
        }
    }
}
