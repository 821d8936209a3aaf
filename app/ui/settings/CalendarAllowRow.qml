import QtQuick
import Kavro.Foundation
import Kavro.Window

// Before calendar access was asked for: the button that asks.
Item {
    id: root

    implicitHeight: 40

    PushButton {
        objectName: "allow"
        text: "Allow Calendar Access"
        x: 10
        y: 9
        onClicked: SettingsData.calendar_allow()
    }
}
