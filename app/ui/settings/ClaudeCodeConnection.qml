import QtQuick
import Kavro.Controls
import Kavro.Foundation
import Kavro.Window

// Whether kavro-mcp is registered with Claude Code: "Connect", or
// "Connected" with "Remove", or a spinner while a change runs.
Item {
    id: root

    implicitHeight: Math.max(38, Math.max(15, control.fixed_height) + 18)

    Loader {
        active: true
        width: root.width
        sourceComponent: Component {
            Divider {}
        }
    }
    RowTitle {
        objectName: "claude_code_title"
        text: "Claude Code"
        x: 10
        y: 9
        width: Math.max(root.width - 32 - control.width, 0)
        height: root.height - 18
    }
    Connection {
        id: control
        objectName: "claude_code_control"
        connected: SettingsData.mcp_code_connected
        busy: SettingsData.mcp_code_busy
        width: preferred_width
        x: root.width - 10 - width
        y: 9
        height: root.height - 18
        onChanged: (on) => SettingsData.claude_code_connected(on)
    }
}
