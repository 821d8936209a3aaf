import QtQuick
import Kavro.Foundation
import Kavro.Controls
import Kavro.Window

// The dark card shown while a call recording starts, runs or is saved: status
// and time, a meter for each side, the microphone (which opens the menu), the
// warning when there is one and "Stop and process". As wide as its parent; it
// offers its height for that width.
Item {
    id: root

    readonly property real inner: width - 24
    readonly property color light: Theme.card
    readonly property color dim_light: Qt.rgba(light.r, light.g, light.b, 0.75)
    property alias menu: host.menu

    // Row heights at the inner width; the warning row takes none without a warning.
    readonly property real status_height: Math.max(12, status.height, time.item ? time.item.height : 0)
    readonly property real picker_height: Math.max(mic_name.height, mic_icon.box_height, chevron.box_height)
    readonly property real warning_height: warning.item ? warning.item.height : 0
    readonly property real stop_height: stop_label.height + 14
    readonly property real meter_height: you.height
    // Both tracks start after the wider label.
    readonly property real meter_label_width: Math.max(30, you.label_natural, mac.label_natural)

    readonly property real picker_y: 12 + status_height + 10 + meter_height + 10 + meter_height + 10
    readonly property real warning_y: picker_y + picker_height + 10
    readonly property real stop_y: warning_y + (warning.item ? warning_height + 10 : 0)
    readonly property real preferred_height: stop_y + stop_height + 12

    // The picker's group: as wide as it wants, never wider than the inner width.
    readonly property real picker_fixed: mic_icon.box_width + 5 + 5 + chevron.box_width + 5
    readonly property real picker_width: Math.max(Math.min(picker_fixed + mic_name.natural_width, inner), picker_fixed)

    readonly property real preferred_width: 24 + Math.max(24.6 + 8 + status.natural_width + 8 + (time.item ? time.item.natural_width : 0),
                                                          picker_fixed + mic_name.natural_width,
                                                          stop_label.natural_width)

    width: parent ? parent.width : preferred_width
    implicitWidth: preferred_width
    implicitHeight: preferred_height
    height: preferred_height

    Rectangle {
        objectName: "background"
        x: 0
        y: 0
        width: root.width
        height: root.height
        radius: 12
        color: Theme.ink
    }

    // Status row: level bars, status, the time at the right end.
    Item {
        objectName: "status_row"
        x: 12
        y: 12
        width: root.inner
        height: root.status_height

        LevelBars {
            objectName: "bars"
            x: 0
            y: Math.max(parent.height - 12, 0) / 2
            size: 12
            color: root.light
            level: Math.max(Calls.mic_level, Calls.mac_level)
            animated: Calls.recording
        }
        Body {
            id: status
            objectName: "status"
            x: 24.6 + 8
            y: 0
            width: natural_width
            text: Calls.status
            size: 13
            weight: 600
            color: root.light
        }
        Loader {
            id: time
            active: Calls.elapsed !== ""
            x: item ? parent.width - item.natural_width : 0
            y: 0
            sourceComponent: Digits {
                objectName: "time"
                width: natural_width
                text: Calls.elapsed
                size: 13
                weight: 600
                color: root.light
            }
        }
    }

    LevelMeter {
        id: you
        objectName: "you"
        x: 12
        y: 12 + root.status_height + 10
        width: root.inner
        label_width: root.meter_label_width
        label: "You"
        level: Calls.mic_level
    }
    LevelMeter {
        id: mac
        objectName: "mac"
        x: 12
        y: you.y + root.meter_height + 10
        width: root.inner
        label_width: root.meter_label_width
        label: "Computer"
        level: Calls.mac_level
    }

    // The microphone in use; a click opens the menu.
    Item {
        id: picker
        objectName: "picker"
        x: 12
        y: root.picker_y
        width: root.picker_width
        height: root.picker_height

        Icon {
            id: mic_icon
            x: 0
            y: Math.max(picker.height - box_height, 0) / 2
            width: Math.max(box_width, 0)
            height: Math.max(box_height, 0)
            name: "mic.fill"
            size: 10
            color: root.dim_light
        }
        Body {
            id: mic_name
            objectName: "mic_name"
            x: mic_icon.box_width + 5
            y: 0
            width: Math.max(picker.width - root.picker_fixed, 0)
            text: Calls.mic_name
            size: 11
            weight: 600
            overflow: Text.ElideRight
            color: root.dim_light
        }
        Icon {
            id: chevron
            objectName: "chevron"
            x: mic_name.x + mic_name.width + 5
            y: Math.max(picker.height - box_height, 0) / 2
            width: Math.max(box_width, 0)
            height: Math.max(box_height, 0)
            name: "chevron.down"
            size: 8
            weight: 700
            color: root.dim_light
        }
        MouseArea {
            objectName: "picker_area"
            x: 0
            y: 0
            width: picker.width
            height: picker.height
            cursorShape: Qt.PointingHandCursor
            onClicked: host.open_from_click()
        }
    }

    Loader {
        id: warning
        active: Calls.warning !== ""
        x: 12
        y: root.warning_y
        width: root.inner
        sourceComponent: Item {
            objectName: "warning"
            width: root.inner
            height: text.height
            Icon {
                x: 0
                y: 2
                width: Math.max(box_width, 0)
                height: Math.max(box_height, 0)
                name: "exclamationmark.triangle.fill"
                size: 11
                color: root.light
            }
            Paragraph {
                id: text
                objectName: "warning_text"
                x: 22
                y: 0
                width: root.inner - 22
                text: Calls.warning
                size: 11
                weight: 600
                color: root.light
                no_lone_word: false
            }
        }
    }

    // "Stop and process": clickable only while recording.
    Item {
        id: stop
        objectName: "stop"
        x: 12
        y: root.stop_y
        width: root.inner
        height: root.stop_height
        opacity: Calls.recording ? 1.0 : 0.5

        Rectangle {
            x: 0
            y: 0
            width: stop.width
            height: stop.height
            radius: stop.height / 2
            color: root.light
        }
        IconLabel {
            id: stop_label
            x: (stop.width - natural_width) / 2
            y: 7
            width: natural_width
            icon: "stop.fill"
            text: "Stop and process"
            size: 13
            weight: 600
            color: Theme.ink
        }
        MouseArea {
            objectName: "stop_area"
            x: 0
            y: 0
            width: stop.width
            height: stop.height
            enabled: Calls.recording
            cursorShape: Qt.PointingHandCursor
            onClicked: Calls.stop()
        }
    }

    MicMenuHost {
        id: host
        menu_x: 12
        menu_gap: 4
    }
}
