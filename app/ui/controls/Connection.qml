import QtQuick
import QtQuick.Layouts
import Kavro.Foundation

// The right-hand part of a settings row for one Claude client: a spinner
// while busy, else "Connected" with a "Remove" button, or a "Connect" button,
// packed against the right edge. `changed` reports the wanted state.
Item {
    id: root

    property bool busy: false
    property bool connected: false

    signal changed(bool on)

    readonly property bool shows_label: !busy && connected
    readonly property bool shows_connect: !busy && !connected
    readonly property var label: label_loader.item
    readonly property var remove: remove_loader.item
    readonly property var connect: connect_loader.item

    readonly property real label_minimum: label ? label.minimum_width : 0
    readonly property real label_preferred: label ? label.preferred_width : 0
    readonly property real remove_width: remove ? remove.width : 0
    readonly property real connect_width: connect ? connect.width : 0
    readonly property real preferred_width: busy ? 16
        : connected ? label_preferred + 8 + remove_width
        : connect_width
    readonly property real minimum_width: busy ? 16
        : connected ? label_minimum + 8 + remove_width
        : connect_width
    readonly property bool roomy: width > preferred_width
    readonly property real start_x: roomy ? width - preferred_width : 0
    readonly property real label_width: roomy ? label_preferred
        : Math.max(width - remove_width - 8, label_minimum)
    readonly property real label_height: label ? label.content_height : 0
    readonly property real fixed_height: busy ? 16 : Math.max(22, shows_label ? label_height : 0)

    implicitWidth: preferred_width
    implicitHeight: fixed_height
    Layout.minimumWidth: minimum_width
    Layout.preferredWidth: preferred_width
    Layout.fillWidth: true
    Layout.minimumHeight: fixed_height
    Layout.preferredHeight: fixed_height
    Layout.maximumHeight: busy ? Number.MAX_VALUE : fixed_height

    Loader {
        active: root.busy
        sourceComponent: Item {
            objectName: "spinner_box"
            x: root.start_x
            y: 0
            width: 16
            height: root.height
            Spinner {
                objectName: "spinner"
                x: 0
                y: Math.max(root.height - 16, 0) / 2
                width: 16
                height: 16
            }
        }
    }
    Loader {
        id: label_loader
        active: root.shows_label
        sourceComponent: FormLabel {
            objectName: "label"
            text: "Connected"
            x: root.start_x
            width: root.label_width
            height: content_height
            y: Math.max(root.height - height, 0) / 2
        }
    }
    Loader {
        id: remove_loader
        active: root.shows_label
        sourceComponent: PushButton {
            objectName: "remove"
            text: "Remove"
            x: root.start_x + root.label_width + 8
            y: 0
            onClicked: root.changed(false)
        }
    }
    Loader {
        id: connect_loader
        active: root.shows_connect
        sourceComponent: PushButton {
            objectName: "connect"
            text: "Connect"
            x: root.start_x
            y: 0
            onClicked: root.changed(true)
        }
    }
}
