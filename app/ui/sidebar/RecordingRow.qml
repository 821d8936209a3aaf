import QtQuick
import Kavro.Foundation
import Kavro.Controls
import Kavro.Window

// One recording of the list: its title on one or two lines, its details and
// by its tone a status line; tinted when selected or hovered, a drag source
// for filing it onto a folder, and the carrier of its context menu.
Item {
    id: root
    objectName: "recording_row"

    // The list's row: title, details, status, status_icon, tone, id, and
    // optionally its height at this width (else the row measures its title).
    property var row: ({})
    property bool selected: false

    signal clicked()

    readonly property string row_id: row.id || ""
    readonly property int tone: row.tone || 0
    readonly property string status_icon: row.status_icon || ""
    readonly property bool has_status: tone >= StatusTone.Quiet && tone <= StatusTone.Chip
    readonly property real status_height: tone === StatusTone.Chip ? 22 : (tone === StatusTone.Quiet || tone === StatusTone.Active) ? status_text_height + 3 : 0
    readonly property real status_text_height: Metrics.line_height(12, Theme.text_ascender, Theme.text_descender)
    readonly property real one_line_height: 9 + 17 + 2 + details_text.height + (has_status ? 2 + status_height : 0) + 9
    readonly property bool two_lines: (row.height || 0) > 0 ? row.height >= one_line_height + 17
                                                            : Metrics.line_count(row.title || "", Theme.text_font, 14, 600,
                                                                                 Math.max(0, width - 20)) > 1
    // Kept while a refresh would drop it.
    readonly property bool busy: press_area.pressed || press_area.drag.active || (menu.item ? menu.item.opened : false)
    property string payload: ""

    implicitHeight: one_line_height + (two_lines ? 17 : 0)

    Rectangle {
        objectName: "selection_fill"
        x: 0
        y: 0
        width: root.width
        height: root.height
        radius: Theme.radius_small
        color: root.selected ? Theme.faint : "transparent"
    }
    Rectangle {
        objectName: "hover_fill"
        x: 0
        y: 0
        width: root.width
        height: root.height
        radius: Theme.radius_small
        color: press_area.containsMouse ? Theme.hover : "transparent"
    }

    MouseArea {
        id: menu_area
        objectName: "row_menu_area"
        x: 0
        y: 0
        width: root.width
        height: root.height
        acceptedButtons: Qt.RightButton
        onPressed: (mouse) => {
            menu.active = true
            menu.item.open_at(root.row_id, mouse.x, mouse.y)
        }
    }

    Item {
        id: drag_source
        objectName: "row_drag_source"
        x: 0
        y: 0
        width: root.width
        height: root.height
        Drag.active: press_area.drag.active
        Drag.dragType: Drag.Automatic
        Drag.supportedActions: Qt.MoveAction
        Drag.proposedAction: Qt.MoveAction
        Drag.mimeData: ({ "text/plain": root.payload })

        MouseArea {
            id: press_area
            objectName: "row_press_area"
            x: 0
            y: 0
            width: root.width
            height: root.height
            acceptedButtons: Qt.LeftButton
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            drag.target: root.payload !== "" ? drag_proxy : null
            drag.threshold: 8
            drag.filterChildren: false
            onPressed: {
                root.payload = root.row_id !== "" ? String(Drags.payload(root.row_id) || "") : ""
                root.clicked()
            }
        }
        // What the pointer moves while dragging; the row itself stays.
        Item {
            id: drag_proxy
            width: 1
            height: 1
        }
    }

    Body {
        id: title_text
        objectName: "title_text"
        x: 10
        y: 9
        width: Math.max(0, root.width - 20)
        height: root.two_lines ? 34 : 17
        text: root.row.title || ""
        weight: 600
        wrap: Text.WordWrap
        max_lines: root.two_lines ? 2 : 1
        overflow: Text.ElideRight
    }
    Body {
        id: details_text
        objectName: "details_text"
        x: 10
        y: title_text.y + title_text.height + 2
        width: Math.max(0, root.width - 20)
        text: root.row.details || ""
        size: 13
        color: Theme.secondary
        overflow: Text.ElideRight
    }

    Loader {
        id: status_line
        objectName: "status_line"
        x: 10
        y: details_text.y + details_text.height + 2
        width: Math.max(0, root.width - 20)
        active: root.has_status
        sourceComponent: root.tone === StatusTone.Chip ? chip : root.status_icon === "" ? plain_status : icon_status
    }
    Component {
        id: plain_status
        Item {
            height: status_body.height + 3
            Body {
                id: status_body
                objectName: "status_text"
                x: 0
                y: 3
                width: Math.max(0, root.width - 20)
                text: root.row.status || ""
                size: 12
                color: Theme.secondary
                overflow: Text.ElideRight
            }
        }
    }
    Component {
        id: icon_status
        Item {
            height: status_label.height + 3
            IconLabel {
                id: status_label
                objectName: "status_label"
                x: 0
                y: 3
                width: Math.min(Math.max(0, root.width - 20), natural_width)
                clip: true
                icon: root.status_icon
                text: root.row.status || ""
                size: 12
                color: root.tone === StatusTone.Active ? Theme.ink : Theme.secondary
                weight: root.tone === StatusTone.Active ? 600 : 400
            }
        }
    }
    Component {
        id: chip
        Item {
            height: status_chip.height + 3
            Chip {
                id: status_chip
                objectName: "status_chip"
                x: 0
                y: 3
                active: true
                icon: root.status_icon
                text: root.row.status || ""
            }
        }
    }

    // Made by URL on the first right-click: a start loads no menu markup.
    Loader {
        id: menu
        x: 0
        y: 0
        active: false
        source: "qrc:/Kavro/Sidebar/RecordingRowMenu.qml"
    }
}
