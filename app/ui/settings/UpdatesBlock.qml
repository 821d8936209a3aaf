import QtQuick
import Kavro.Controls
import Kavro.Foundation
import Kavro.Window

// The Updates section of a copy that updates itself: whether to look for and
// install new versions by itself, "Check Now" and the updater's last message.
Section {
    id: root

    objectName: "updates_section"
    title: "Updates"

    ToggleRow {
        objectName: "check_automatically"
        width: parent.width
        first: true
        text: "Check for updates automatically"
        note: "Once a day, kavro asks " + SettingsData.update_host
            + " for the latest version number. Nothing about you or your recordings is sent."
        on: SettingsData.check_automatically
        onToggled: (on) => SettingsData.toggled("SUEnableAutomaticChecks", on)
    }
    Loader {
        objectName: "auto_install_row"
        active: SettingsData.can_update
        visible: active
        width: parent.width
        sourceComponent: Component {
            ToggleRow {
                text: "Install updates automatically"
                note: "When kavro isn't recording or processing, it installs the new version and opens again. Off: the sidebar shows Update available."
                enabled: SettingsData.check_automatically
                on: SettingsData.install_automatically
                onToggled: (on) => SettingsData.toggled("SUAutomaticallyUpdate", on)
            }
        }
    }
    Item {
        id: check_row
        objectName: "check_row"

        readonly property real content_height: Math.max(22, status.item ? status.height : 0)

        width: parent.width
        height: Math.max(38, content_height + 18)

        Loader {
            active: true
            width: check_row.width
            sourceComponent: Component {
                Divider {}
            }
        }
        PushButton {
            id: check_now
            objectName: "check_now"
            text: "Check Now"
            enabled: SettingsData.can_check
            x: 10
            y: 9
            onClicked: SettingsData.check_updates()
        }
        Loader {
            id: status
            objectName: "update_status_line"
            active: SettingsData.self_update_status !== ""
            visible: active
            x: check_now.x + check_now.width + 10
            y: 9 + Math.max(check_row.content_height - height, 0) / 2
            width: Math.max(check_row.width - 20 - check_now.width - 10, 0)
            sourceComponent: Component {
                FormNote {
                    text: SettingsData.self_update_status
                }
            }
        }
    }
}
