import QtQuick
import Kavro.Foundation

// What the processing queue works on: a "Processing" label over a card with
// the recording's title, its step and its status line; a click asks for the
// Import queue.
Item {
    id: root

    property string title: ""
    property string step: ""
    property string detail: ""
    // The sidebar's width.
    property real sidebar_width: 0

    signal clicked()

    height: 36 + card.height

    SectionLabel {
        objectName: "processing_label"
        x: 10
        y: 16
        width: Math.max(root.sidebar_width - 30, natural_width)
        text: "Processing"
    }
    Rectangle {
        id: card
        objectName: "processing_card"
        x: 2
        y: 36
        width: root.sidebar_width - 24
        height: lines.implicitHeight
        color: Theme.card
        border.width: 1
        border.color: Theme.border
        radius: Theme.radius_small

        HoverFill {
            objectName: "processing_hover"
            inset: 0
            radius: 8
            on: touch_area.containsMouse
        }
        Column {
            id: lines
            objectName: "processing_lines"
            x: 0
            y: 0
            width: card.width
            topPadding: 9
            bottomPadding: 9
            spacing: 5
            opacity: touch_area.pressed ? 0.7 : 1.0
            Body {
                objectName: "title_line"
                x: 10
                width: Math.max(root.sidebar_width - 44, 0)
                text: root.title
                size: 13
                weight: Theme.semibold
                overflow: Text.ElideRight
            }
            Loader {
                objectName: "step_line"
                active: root.step !== ""
                visible: active
                x: 10
                sourceComponent: Body {
                    width: Math.max(root.sidebar_width - 44, 0)
                    text: root.step
                    size: 12
                    color: Theme.secondary
                    overflow: Text.ElideRight
                }
            }
            Loader {
                objectName: "detail_line"
                active: root.detail !== ""
                visible: active
                x: 10
                sourceComponent: Body {
                    width: Math.max(root.sidebar_width - 44, 0)
                    text: root.detail
                    size: 12
                    color: Theme.secondary
                    overflow: Text.ElideRight
                }
            }
        }
        MouseArea {
            id: touch_area
            objectName: "processing_touch"
            x: 0
            y: 0
            width: card.width
            height: card.height
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: root.clicked()
        }
    }
}
