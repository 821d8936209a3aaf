import QtQuick
import Kavro.Foundation

// An available update: an accent icon and title with the version in grey,
// 12 px below the cell above; a click opens the update.
Item {
    id: root

    property string version: ""
    // The box's width (the sidebar's less its two side insets).
    property real box_width: 0

    signal clicked()

    readonly property real row_height: Math.max(update_icon.height, update_title.height, update_version.height) + 12

    width: box_width
    height: row_height + 12

    Item {
        id: content
        objectName: "update_content"
        x: 0
        y: 12
        width: root.box_width
        height: root.row_height

        HoverFill {
            objectName: "update_hover"
            inset: 0
            radius: 8
            on: touch_area.containsMouse
        }
        Item {
            objectName: "update_row"
            x: 0
            y: 0
            width: content.width
            height: content.height
            opacity: touch_area.pressed ? 0.7 : 1.0
            readonly property real inner: height - 12
            Icon {
                id: update_icon
                objectName: "update_icon"
                name: "arrow.down.circle"
                size: 12
                weight: Theme.semibold
                color: Theme.accent
                x: 10
                y: 6 + Math.max(parent.inner - height, 0) / 2
            }
            Body {
                id: update_title
                objectName: "update_title"
                text: "Update available"
                size: 13
                weight: Theme.semibold
                color: Theme.accent
                width: natural_width
                x: update_icon.x + update_icon.width + 6
                y: 6 + Math.max(parent.inner - height, 0) / 2
            }
            Body {
                id: update_version
                objectName: "update_version"
                text: root.version
                size: 12
                color: Theme.secondary
                width: natural_width
                x: update_title.x + update_title.width + 6
                y: 6 + Math.max(parent.inner - height, 0) / 2
            }
        }
        MouseArea {
            id: touch_area
            objectName: "update_touch"
            x: 0
            y: 0
            width: content.width
            height: content.height
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: root.clicked()
        }
    }
}
