import QtQuick
import QtQuick.Templates as T
import Kavro.Foundation

// A pop-over of the note pane: a pop-up in the window (so it sees the same
// globals) as high as the panel in its slot plus the 9 px its pointer sticks
// up. open_at shows it at a place in its parent's coordinates, closing a
// shown one first so each opening starts afresh; a pop-over that does not
// fit the window there is moved inside it, 8 px from its edges, and its
// panel's pointer (`pointed`) hidden. No field of the panel has the focus at
// an opening; a press outside closes it, Escape too where `escape_closes`,
// and the focus goes back to where it was.
T.Popup {
    id: root

    property bool escape_closes: false

    // The panel: it fills the slot (anchors.fill: parent), and its
    // implicitHeight is its preferred height.
    default property alias panel: slot.data

    // The item that had the focus when the pop-over opened.
    property Item focus_before: null

    readonly property real panel_height: slot.children.length > 0 ? slot.children[0].implicitHeight : 0

    // Where open_at asked for it, and whether it had to move from there.
    property point asked: Qt.point(0, 0)
    property bool moved: false

    height: Math.max(panel_height + 9, 0)
    padding: 0
    margins: -1
    modal: false
    focus: true
    closePolicy: escape_closes ? T.Popup.CloseOnPressOutside | T.Popup.CloseOnEscape : T.Popup.CloseOnPressOutside
    background: null

    contentItem: Item {
        id: slot
        objectName: "slot"
    }

    function open_at(x, y) {
        close()
        asked = Qt.point(x, y)
        place()
        // The pop-over's own focus, not the field that had it last time.
        slot.focus = true
        open()
    }

    // Keeps the pop-over inside its window.
    function place() {
        var nx = asked.x, ny = asked.y
        var win = parent ? parent.Window.window : null
        if (win) {
            var origin = parent.mapToItem(null, 0, 0)
            nx = Math.max(8 - origin.x, Math.min(nx, win.width - 8 - width - origin.x))
            ny = Math.max(8 - origin.y, Math.min(ny, win.height - 8 - drawn_height() - origin.y))
        }
        moved = nx !== asked.x || ny !== asked.y
        if (slot.children.length > 0 && slot.children[0].pointed !== undefined)
            slot.children[0].pointed = !moved
        root.x = nx
        root.y = ny
    }
    onHeightChanged: if (opened) place()

    // How far down the panel draws: its card starts under the pointer's
    // strip and may reach past the box.
    function drawn_height() {
        var panel = slot.children.length > 0 ? slot.children[0] : null
        if (!panel)
            return height
        for (var i = 0; i < panel.children.length; ++i) {
            var part = panel.children[i]
            if (part.objectName === "card")
                return Math.max(height, part.y + part.height)
        }
        return height
    }

    onAboutToShow: focus_before = parent && parent.Window.window ? parent.Window.window.activeFocusItem : null
    onClosed: {
        var f = focus_before
        focus_before = null
        if (f)
            f.forceActiveFocus()
    }
}
