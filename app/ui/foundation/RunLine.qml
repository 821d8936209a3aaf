import QtQuick
import Kavro.Foundation

// One line of runs that the logic has already broken and measured: every run
// at its own x, all on one baseline from the line's size. Measures nothing.
Item {
    id: root

    property var runs
    property real size: 14
    property color color: "transparent"
    property bool use_color: false

    readonly property real baseline_y: Metrics.round(size * Theme.text_ascender)

    height: Metrics.line_height(size, Theme.text_ascender, Theme.text_descender)
    implicitHeight: height

    Repeater {
        model: root.runs
        Item {
            id: box
            required property var model
            readonly property var run: box.model.modelData !== undefined ? box.model.modelData : box.model
            readonly property color tint: root.use_color ? root.color
                : Math.abs(run.tone - Tone.Accent) < 1e-6 ? Theme.accent
                : Math.abs(run.tone - Tone.Muted) < 1e-6 ? Theme.secondary
                : Theme.ink
            x: run.x
            y: 0
            width: run.width
            height: root.height

            // Most runs are plain text: the text is made at once; an icon, or
            // the strike line of a marked run, only for a run that has one.
            Text {
                visible: box.run.icon === ""
                x: 0
                y: root.baseline_y - box.run.size * Theme.text_ascender
                text: box.run.icon === "" ? box.run.text : ""
                textFormat: Text.PlainText
                color: box.tint
                font.family: box.run.tabular ? "Inter Tabular" : Theme.text_font
                font.pixelSize: box.run.size
                font.weight: box.run.weight
                Accessible.role: Accessible.StaticText
                Accessible.name: box.run.icon === "" ? box.run.text : ""
            }
            Loader {
                active: box.run.icon !== "" || box.run.marked === true
                sourceComponent: Item {
                    Loader {
                        active: box.run.icon !== ""
                        sourceComponent: Icon {
                            x: 0
                            y: Metrics.snap(root.baseline_y - baseline_y, Theme.scale)
                            name: box.run.icon
                            size: box.run.icon_size
                            weight: box.run.icon_weight
                            color: box.tint
                        }
                    }
                    Loader {
                        active: box.run.marked === true
                        sourceComponent: Rectangle {
                            x: 0
                            y: Metrics.snap(root.baseline_y - box.run.size * 0.29, Theme.scale)
                            width: box.run.width
                            height: 1
                            color: box.tint
                        }
                    }
                }
            }
        }
    }
}
