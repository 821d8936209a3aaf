import QtQuick
import QtQuick.Templates as T
import Kavro.Foundation

// A pop-over of the note pane: a pop-up in the window (so it sees the same
// globals) as high as the panel in its slot plus the 9 px its pointer sticks
// up. open_at shows it at a place in its parent's coordinates, closing a
// shown one first so each opening starts afresh; a press outside closes it,
// Escape too where `escape_closes`, and the focus goes back to where it was.
T.Popup {
    id: root

    property bool escape_closes: false

    // The panel: it fills the slot (anchors.fill: parent), and its
    // implicitHeight is its preferred height.
    default property alias panel: slot.data

    // The item that had the focus when the pop-over opened.
    property Item focus_before: null

    readonly property real panel_height: slot.children.length > 0 ? slot.children[0].implicitHeight : 0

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
        root.x = x
        root.y = y
        open()
    }

    onAboutToShow: focus_before = parent && parent.Window.window ? parent.Window.window.activeFocusItem : null
    onClosed: {
        var f = focus_before
        focus_before = null
        if (f)
            f.forceActiveFocus()
    }
}
