import QtQuick
import Kavro.Foundation
import Kavro.Controls
import Kavro.Window

// The note's scrolling column: one row per entry of Note.items, placed at the
// top and height the note logic gave it and drawn by the widget of its kind;
// only the rows within `ahead` of the visible part are made. It measures
// nothing; it moves only when Note.column_scroll_seq changes and reports the
// user's own scrolling through Note.left_scrolled.
Item {
    id: root

    // The width the note logic laid the rows out for (the pane gives it).
    property real row_width: 0
    // The pane's one correction pop-over, which warning rows open.
    property var correction_popover: null
    // How far above and below the visible part rows are made: none until
    // the frame that first shows the column is drawn, which then needs only
    // the rows it shows; then the column's height, made in idle slices.
    property real ahead: band.value
    AheadBand {
        id: band
        window: root.Window.window
        full: root.height
    }

    // The counter last acted on; its first value is taken as seen.
    property int seen_seq: 0
    // True while the column moves itself, so the move is not reported.
    property bool jumping: false

    readonly property real content_height: Math.max(height, Note.column_height)

    // The widget of a kind, or none for a kind outside the table.
    function component_for(kind) {
        var k = Math.round(kind)
        if (Math.abs(kind - k) >= 0.000001 || k < 0 || k >= kinds.length)
            return null
        return kinds[k]
    }

    function jump() {
        jumping = true
        view.contentY = Note.column_scroll
        jumping = false
    }

    Component.onCompleted: seen_seq = Note.column_scroll_seq

    Connections {
        target: Note
        function onColumn_scroll_seqChanged() {
            if (Note.column_scroll_seq === root.seen_seq)
                return
            root.seen_seq = Note.column_scroll_seq
            root.jump()
        }
    }

    Loader {
        objectName: "empty_text"
        active: Note.state === NoteState.Pipeline || Note.column_empty_text !== ""
        x: 28
        y: 28
        sourceComponent: Body {
            text: Note.column_empty_text
            color: Theme.secondary
            width: natural_width
        }
    }

    Flickable {
        id: view
        objectName: "viewport"
        x: 0
        y: 0
        width: root.width
        height: root.height
        clip: true
        contentWidth: root.width
        contentHeight: root.content_height
        boundsBehavior: Flickable.StopAtBounds
        // Only the user's own moves are reported: a jump, or the content
        // growing or shrinking while the logic writes the rows, is not.
        onContentYChanged: if (!root.jumping && (moving || dragging)) Note.left_scrolled(contentY)

        RowWindow {
            id: near
            model: Note.items
            y_role: "top_gap"
            top: view.contentY - root.ahead
            bottom: view.contentY + view.height + root.ahead
        }

        Repeater {
            objectName: "rows"
            model: near
            Item {
                id: row
                required property var model
                required property int index
                objectName: "row"
                x: 18
                y: model.top_gap
                width: root.row_width
                height: model.height

                Loader {
                    objectName: "host"
                    readonly property var row_item: row.model
                    x: 0
                    y: 0
                    width: row.width
                    height: row.height
                    sourceComponent: root.component_for(row.model.kind)
                }
            }
        }
    }

    // One widget per kind, in kind order; each is made in a row's host and
    // reads the row through it (parent.row_item).
    readonly property var kinds: [heading, point, link, action, body, fix, divider, warning, said_bar, said_turn, undo]

    Component { id: heading; Heading { objectName: "heading"; item: parent.row_item } }
    Component { id: point; PointRow { objectName: "point"; item: parent.row_item } }
    Component {
        id: link
        LinkRow {
            objectName: "link"
            item: parent.row_item
            onClicked: (key) => Note.item_clicked(key)
        }
    }
    Component { id: action; ActionRow { objectName: "action"; item: parent.row_item } }
    Component {
        id: body
        Item {
            id: body_row
            objectName: "body"
            readonly property var row_item: parent.row_item
            Body {
                x: 10
                y: 4
                text: body_row.row_item ? body_row.row_item.text : ""
                color: Theme.secondary
                width: natural_width
            }
        }
    }
    Component { id: fix; FixRow { objectName: "fix"; item: parent.row_item } }
    Component { id: divider; Rectangle { objectName: "divider"; color: Theme.line } }
    Component {
        id: warning
        WarningRow {
            objectName: "warning"
            item: parent.row_item
            popover: root.correction_popover
        }
    }
    Component { id: said_bar; SaidBar { objectName: "said_bar"; item: parent.row_item } }
    Component { id: said_turn; SaidTurn { objectName: "said_turn"; item: parent.row_item } }
    Component {
        id: undo
        Item {
            id: strip_row
            objectName: "undo"
            readonly property var row_item: parent.row_item
            UndoStrip {
                x: 10
                y: 10
                width: strip_row.width - 20
                height: 18
                text: strip_row.row_item ? strip_row.row_item.text : ""
                onUndo: Note.item_clicked(strip_row.row_item.id)
            }
        }
    }
}
