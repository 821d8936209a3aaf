import QtQuick
import Kavro.Foundation
import Kavro.Window

// The transcript column: the heading with the follow status, the follow link
// while following is paused, the empty message and the list of turns. The
// logic places every row; only the rows within `ahead` of the visible part
// are made. The list moves only when the scroll request's sequence number
// changes, and only the user's own moves are reported.
Item {
    id: root

    // The rows' width; the scroll bar's room is kept free while they overflow.
    property real row_width: width - 30 - (Note.transcript_height > height - 44 ? Theme.scrollbar_width : 0)
    property int scroll_seq: Note.transcript_scroll_seq
    // How far above and below the visible part rows are made: none until
    // the frame that first shows the transcript is drawn, then the list's
    // height, made in idle slices.
    property real ahead: band.value
    AheadBand {
        id: band
        window: root.Window.window
        full: list.height
    }
    // Pixels one notch of a mouse wheel scrolls.
    readonly property real wheel_step: Qt.styleHints.wheelScrollLines * 20

    // Set while the offset is moved by code, whose moves are not reported.
    property bool quiet: false
    // The number the column was made with moves nothing: it starts at the top.
    property bool made: false
    Component.onCompleted: made = true

    onScroll_seqChanged: {
        if (!made) return
        list.cancelFlick()
        move_to(Note.transcript_scroll)
    }

    function move_to(offset) {
        quiet = true
        list.contentY = offset
        quiet = false
    }

    function wheel(dy) {
        const end = Math.max(list.contentHeight - list.height, 0)
        const to = Math.min(Math.max(list.contentY - dy, 0), end)
        if (to === list.contentY) return
        list.cancelFlick()
        move_to(to)
        Note.right_scrolled(to)
    }

    Title {
        id: heading
        objectName: "heading"
        x: 22
        y: 18
        width: natural_width
        text: "Transcript"
        size: 15
    }

    Body {
        objectName: "status"
        x: 22 + heading.natural_width + 6
        y: 19
        width: natural_width
        text: "\u00b7 " + Note.follow_text
        color: Theme.secondary
    }

    Loader {
        objectName: "follow"
        active: Note.following
        x: root.width - 28 - width
        y: 20
        sourceComponent: LinkButton {
            text: "Follow the audio"
            onClicked: Note.follow()
        }
    }

    Loader {
        objectName: "empty"
        active: Note.transcript_empty_text !== ""
        x: 22
        y: 44
        sourceComponent: Body {
            width: natural_width
            text: Note.transcript_empty_text
            color: Theme.secondary
        }
    }

    Flickable {
        id: list
        objectName: "list"
        x: 0
        y: 44
        width: root.width
        height: root.height - 44
        clip: true
        contentWidth: width
        contentHeight: Math.max(height, Note.transcript_height)
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds

        onContentYChanged: {
            if (!root.quiet && (draggingVertically || flickingVertically || movingVertically))
                Note.right_scrolled(contentY)
        }

        RowWindow {
            id: near
            model: Note.turns
            top: list.contentY - root.ahead
            bottom: list.contentY + list.height + root.ahead
        }

        Repeater {
            objectName: "rows"
            model: near
            Turn {
                required property var model
                objectName: "turn"
                row: model
                x: 12
                y: model.y
                width: root.row_width
                height: model.height
            }
        }
    }

    // Wheel and trackpad steps move the list at once, without a flick.
    MouseArea {
        objectName: "wheel"
        x: list.x
        y: list.y
        width: list.width
        height: list.height
        acceptedButtons: Qt.NoButton
        onWheel: (event) => {
            const dy = event.pixelDelta.y !== 0 ? event.pixelDelta.y : event.angleDelta.y / 120 * root.wheel_step
            root.wheel(dy)
            event.accepted = true
        }
    }
}
