import QtQuick
import Kavro.Foundation
import Kavro.Window

// A warning of the note: its text drawn as a point (dimmed once checked) and,
// at the right, "Correct it" over the check link. "Correct it" asks the logic
// for a correction and opens the pane's correction pop-over under the link;
// the pop-over lives outside the column, so a redraw never takes it away.
Item {
    id: root

    property var item: null
    // The pane's one correction pop-over (open_at in its parent's coordinates).
    property var popover: null

    readonly property bool checked: !!item && item.checked
    readonly property real side: item ? item.side_width : 0
    readonly property var lines: item && item.lines ? item.lines : []
    readonly property var last_line: lines.length > 0 ? lines[lines.length - 1] : null
    // The text block: the lines plus 7 px above and below them.
    readonly property real text_height: last_line ? last_line.y + 14 + (last_line.size < 13 ? 15 : 17) : 31
    readonly property real links_height: links.height
    readonly property real links_y: (height - links_height) / 2

    // Where the pop-over opens, from this row's top-left corner: its centre
    // under the links, just below "Correct it".
    function popover_place() {
        return Qt.point(width - 10 - side + Metrics.snap(side / 2, Theme.scale) - Metrics.snap(200, Theme.scale),
                        links_y + 18)
    }

    function correct() {
        Note.correct("warning", item.tag)
        if (!popover)
            return
        var at = popover_place()
        var p = popover.parent ? root.mapToItem(popover.parent, at.x, at.y) : at
        popover.open_at(p.x, p.y)
    }

    Item {
        objectName: "text_layer"
        x: 0
        y: (root.height - root.text_height) / 2
        width: root.width - 22 - root.side
        height: root.text_height
        opacity: root.item && root.item.dimmed ? 0.6 : 1.0
        PointRow {
            objectName: "text_block"
            x: 0
            y: 0
            width: parent.width
            height: parent.height
            item: root.item
        }
    }
    Column {
        id: links
        objectName: "links"
        x: root.width - 10 - root.side
        y: root.links_y
        width: root.side
        spacing: 8
        Item {
            objectName: "correct_box"
            visible: !root.checked
            width: root.side
            height: correct_link.height
            LinkButton {
                id: correct_link
                objectName: "correct"
                x: 0
                y: 0
                text: "Correct it"
                size: 12
                onClicked: root.correct()
            }
        }
        Item {
            objectName: "check_box"
            width: root.side
            height: check_link.height
            LinkButton {
                id: check_link
                objectName: "check"
                x: 0
                y: 0
                text: root.item && root.item.text ? root.item.text : ""
                size: 12
                color: root.checked ? Theme.secondary : Theme.accent
                onClicked: Note.item_clicked(root.item.tag)
            }
        }
    }
}
