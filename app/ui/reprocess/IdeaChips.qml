import QtQuick
import Kavro.Foundation
import Kavro.Controls
import Kavro.Window

// The instruction presets, each chip where the logic placed it. A click adds
// the preset through ReprocessData.idea and hands the keyboard focus back to
// the instruction field.
Item {
    id: root
    objectName: "idea_area"

    // The text input that takes the focus after a click.
    property Item field: null

    height: ReprocessData.ideas_height

    Repeater {
        model: ReprocessData.ideas
        Idea {
            required property int index
            required property var model
            objectName: "idea"
            x: model.x
            y: model.y
            width: model.width
            height: 28
            text: model.label
            onClicked: {
                ReprocessData.idea(index)
                if (root.field)
                    root.field.forceActiveFocus()
            }
        }
    }
}
