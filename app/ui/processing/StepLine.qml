import QtQuick
import QtQuick.Layouts
import Kavro.Foundation
import Kavro.Controls
import Kavro.Window

// One step of a processing run: its state symbol (a spinner while it runs),
// its name, a detail at the right end and, on the current step with a known
// progress, a thin bar under the name. The current step is highlighted.
Item {
    id: root

    // A RunStep: title, icon, detail, progress, state.
    property var step: ({ title: "", icon: "", detail: "", progress: -1, state: StepState.Pending })

    readonly property int kind: step.state === StepState.Current ? StepState.Current
        : step.state === StepState.Pending ? StepState.Pending : StepState.Done
    readonly property bool has_bar: kind === StepState.Current && step.progress >= 0
    readonly property real line_height: kind === StepState.Current ? (has_bar ? 54 : 40) : 34
    readonly property real band_top: kind === StepState.Current ? 10 : 7
    readonly property color text_color: kind === StepState.Pending ? Theme.secondary : Theme.ink
    readonly property int text_weight: kind === StepState.Current ? 600 : 400

    height: line_height
    implicitHeight: line_height
    Layout.minimumHeight: line_height
    Layout.maximumHeight: line_height
    Layout.minimumWidth: 0
    Layout.fillWidth: true

    Rectangle {
        objectName: "highlight"
        x: 0
        y: 0
        width: root.width
        height: root.height
        radius: 8
        color: root.kind === StepState.Current ? Theme.tint : "transparent"
    }
    Loader {
        objectName: "symbol_box"
        active: root.step.icon !== ""
        x: 10
        y: root.band_top
        sourceComponent: Icon {
            objectName: "symbol"
            width: 20
            height: 20
            name: root.step.icon
            size: name === "checkmark.circle.fill" || name === "pause.circle.fill" ? 16 : 15
            color: root.kind === StepState.Pending ? Theme.border : Theme.ink
        }
    }
    Loader {
        objectName: "spinner_box"
        active: root.step.icon === ""
        x: 10
        y: root.band_top
        sourceComponent: Spinner { objectName: "spinner" }
    }
    Body {
        id: title
        objectName: "title"
        x: 42
        y: root.band_top + Metrics.snap((20 - height) * 0.5, Theme.scale)
        width: natural_width
        text: root.step.title
        weight: root.text_weight
        color: root.text_color
    }
    Body {
        id: detail
        objectName: "detail"
        x: root.width - 10 - natural_width
        y: title.y + 1
        width: natural_width
        text: root.step.detail
        size: 13
        weight: root.text_weight
        color: root.text_color
    }
    Loader {
        objectName: "bar"
        active: root.has_bar
        x: 42
        y: 38
        width: root.width - 52
        height: 6
        sourceComponent: Item {
            Rectangle {
                objectName: "track"
                x: 0
                y: 2
                width: parent.width
                height: 2
                radius: 1
                color: Theme.border
            }
            Rectangle {
                objectName: "progress"
                x: 0
                y: 2
                width: parent.width * root.step.progress
                height: 2
                radius: 1
                color: Theme.accent
            }
        }
    }
}
