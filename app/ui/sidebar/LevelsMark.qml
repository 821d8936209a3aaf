import QtQuick
import Kavro.Foundation

// The small logo beside the word mark: level bars over two text strokes,
// drawn on a 500 × 434 grid scaled to 17 px high.
Item {
    id: root

    readonly property real unit: 17 / 434
    property var levels: [70, 150, 240, 130, 200, 100, 170, 70]

    width: 500 * unit
    height: 17

    Repeater {
        model: root.levels
        Rectangle {
            objectName: "level_bar"
            required property int index
            required property real modelData
            x: 64 * index * root.unit
            y: (120 - modelData / 2) * root.unit
            width: 44 * root.unit
            height: modelData * root.unit
            radius: 22 * root.unit
            color: Theme.accent
        }
    }
    Rectangle {
        objectName: "first_stroke"
        x: 0
        y: 290 * root.unit
        width: 500 * root.unit
        height: 54 * root.unit
        radius: 27 * root.unit
        color: Theme.ink
    }
    Rectangle {
        objectName: "second_stroke"
        x: 0
        y: 380 * root.unit
        width: 320 * root.unit
        height: 54 * root.unit
        radius: 27 * root.unit
        color: Theme.ink
        opacity: 0.55
    }
}
