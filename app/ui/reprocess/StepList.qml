import QtQuick
import Kavro.Foundation
import Kavro.Window

// The "Start from" list: one step line per row of ReprocessData.steps, each
// below a short link that joins the check boxes, dark under a step that is
// written again. A click hands the row's index to toggle_step.
Column {
    id: root
    objectName: "step_list"

    // Moves on with every change of the rows, so the links read the row above again.
    property int revision: 0

    spacing: 0

    function written_above(index) {
        var above = revision >= 0 ? ReprocessData.steps.get(index - 1) : undefined
        return above !== undefined && above !== null && above.written === true
    }

    Connections {
        target: ReprocessData.steps
        function onDataChanged() { root.revision++ }
        function onRowsInserted() { root.revision++ }
        function onRowsRemoved() { root.revision++ }
        function onRowsMoved() { root.revision++ }
        function onModelReset() { root.revision++ }
    }

    Repeater {
        model: ReprocessData.steps
        Column {
            id: element
            required property int index
            required property var model
            objectName: "step_row"
            width: root.width
            spacing: 0

            Loader {
                objectName: "step_link"
                active: element.index > 0
                width: element.width
                height: active ? 10 : 0
                sourceComponent: Item {
                    width: element.width
                    height: 10
                    Rectangle {
                        objectName: "link_line"
                        x: 19.5
                        y: 0
                        width: 1.25
                        height: 10
                        color: root.written_above(element.index) ? Theme.ink : Theme.border
                    }
                }
            }
            RedoStepLine {
                objectName: "line"
                width: element.width
                row: element.model
                onClicked: ReprocessData.toggle_step(element.index)
            }
        }
    }
}
