import QtQuick
import Kavro.Controls
import Kavro.Foundation
import Kavro.Window

// Whether kavro-mcp is in the Claude desktop app's settings: "Connect", or
// "Connected" with "Remove". The change is made at once, so no spinner.
Item {
    id: root

    implicitHeight: Math.max(38, Math.max(title.block_height, control.fixed_height) + 18)

    Loader {
        active: true
        width: root.width
        sourceComponent: Component {
            Divider {}
        }
    }
    RowText {
        id: title
        objectName: "desktop_app_text"
        text: "Claude desktop app"
        note: "Quit and reopen it to see the change."
        x: 10
        y: 9
        width: Math.max(root.width - 32 - control.width, 0)
        height: root.height - 18
    }
    Connection {
        id: control
        objectName: "desktop_app_control"
        connected: SettingsData.mcp_desktop_connected
        width: preferred_width
        x: root.width - 10 - width
        y: 9
        height: root.height - 18
        onChanged: (on) => SettingsData.desktop_app_connected(on)
    }
}
