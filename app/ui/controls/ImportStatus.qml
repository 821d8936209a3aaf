import QtQuick
import QtQuick.Layouts
import Kavro.Foundation

// One importer's row of the settings window's Import section: a spinner and
// a running note while an import runs, else the last result line; an
// "Import Now" button at the right edge.
Item {
    id: root

    property string name
    property bool available: false
    property bool running: false
    property bool failed: false
    property string status

    signal import_clicked()

    readonly property real button_width: button.width
    readonly property real part_x: 10
    readonly property real part_width: width - 20 - 12 - button_width
    readonly property real cell_height: height - 18
    readonly property var label: idle.item
    readonly property real part_height: running ? note_box.height
        : (label ? label.content_height : 0)
    readonly property real part_minimum: running ? 16 : (label ? label.minimum_width : 0)
    readonly property real part_preferred: running ? 16 + note_box.natural_width : (label ? label.preferred_width : 0)
    readonly property real content_height: 18 + Math.max(22, part_height)

    implicitHeight: Math.max(38, content_height)
    implicitWidth: 20 + 12 + button_width + part_preferred
    Layout.minimumWidth: 20 + 12 + button_width + part_minimum
    Layout.preferredWidth: implicitWidth
    Layout.minimumHeight: 38
    Layout.preferredHeight: implicitHeight
    Layout.fillWidth: true

    Rectangle {
        objectName: "separator"
        x: 10
        y: 0
        width: root.width - 20
        height: 1
        color: Theme.separator
    }

    Loader {
        active: root.running
        sourceComponent: Spinner {
            objectName: "spinner"
            x: root.part_x
            y: 9 + Math.max(root.cell_height - 12, 0) / 2
            width: 12
            height: 12
        }
    }
    FormNote {
        id: note_box
        objectName: "running_note"
        visible: root.running
        text: "Importing from " + root.name + "\u2026"
        x: root.part_x + 16
        width: Math.max(root.part_width - 16, 0)
        y: 9 + Math.max(root.cell_height - height, 0) / 2
    }
    Loader {
        id: idle
        active: !root.running && root.status !== ""
        sourceComponent: FormLabel {
            objectName: "status"
            text: root.status
            warning: root.failed
            muted: true
            small: true
            x: root.part_x
            width: root.part_width
            height: content_height
            y: 9 + Math.max(root.cell_height - height, 0) / 2
        }
    }
    PushButton {
        id: button
        objectName: "button"
        text: "Import Now"
        enabled: root.available && !root.running
        x: root.width - 10 - width
        y: 9 + Math.max(root.cell_height - 22, 0) / 2
        onClicked: root.import_clicked()
    }
}
