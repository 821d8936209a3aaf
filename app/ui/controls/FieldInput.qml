import QtQuick
import Kavro.Foundation

// The text input of Field: a TextEdit that is either one scrolling line or
// word-wrapped lines. It tells user changes from the parent's (only a
// focused input is being edited by the user), Return on one line, and the
// moment it loses the focus, also when it is destroyed while focused. A text
// set through assistive technology counts as the user's change.
Item {
    id: root

    property alias text: edit.text
    property bool single_line: true
    property alias font: edit.font
    property alias color: edit.color
    property alias selectionColor: edit.selectionColor
    property alias selectedTextColor: edit.selectedTextColor
    readonly property alias editor: edit

    signal user_changed(string text)
    signal return_pressed(string text)
    signal focus_left(string text)

    property bool had_focus: false
    property bool mending: false
    property real scroll: 0

    implicitHeight: edit.implicitHeight
    clip: single_line

    function follow_cursor() {
        if (!single_line) {
            scroll = 0
            return
        }
        var c = edit.cursorRectangle.x
        if (c + scroll > width - 1)
            scroll = width - 1 - c
        else if (c + scroll < 0)
            scroll = -c
        if (edit.width + scroll < width)
            scroll = Math.min(0, width - edit.width)
    }

    TextEdit {
        id: edit
        x: root.scroll
        y: 0
        width: root.single_line ? Math.max(contentWidth + 1, root.width) : root.width
        height: root.single_line ? root.height : Math.max(implicitHeight, root.height)
        wrapMode: root.single_line ? TextEdit.NoWrap : TextEdit.WordWrap
        textFormat: TextEdit.PlainText
        horizontalAlignment: TextEdit.AlignLeft
        verticalAlignment: TextEdit.AlignTop
        selectByMouse: true
        persistentSelection: false
        activeFocusOnTab: true
        cursorDelegate: Rectangle {
            width: 1
            color: edit.color
            visible: edit.cursorVisible
        }
        Accessible.role: Accessible.EditableText
        Accessible.editable: true
        Accessible.readOnly: false

        // Tab moves the focus on, as in any one-line input, instead of typing a tab.
        Keys.onTabPressed: (event) => root.move_focus(event, true)
        Keys.onBacktabPressed: (event) => root.move_focus(event, false)
        Keys.onReturnPressed: (event) => root.on_return(event)
        Keys.onEnterPressed: (event) => root.on_return(event)

        onCursorRectangleChanged: root.follow_cursor()
        onWidthChanged: root.follow_cursor()
        onTextChanged: {
            if (!root.mending && activeFocus)
                root.report()
        }
        onActiveFocusChanged: {
            if (activeFocus) {
                root.had_focus = true
            } else if (root.had_focus) {
                root.had_focus = false
                root.focus_left(text)
            }
        }
    }

    // A change the user made: one line keeps one line (a line break becomes
    // a space), then it is reported.
    function report() {
        if (single_line && edit.text.indexOf("\n") >= 0) {
            mending = true
            var i
            while ((i = edit.text.indexOf("\n")) >= 0) {
                edit.remove(i, i + 1)
                edit.insert(i, " ")
            }
            mending = false
        }
        user_changed(edit.text)
    }

    // While the input has the focus its own change handler has reported.
    EditAccess {
        target: edit
        onEdited: if (!edit.activeFocus) root.report()
    }

    function move_focus(event, forward) {
        event.accepted = true
        var next = edit.nextItemInFocusChain(forward)
        if (next && next !== edit)
            next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }

    function on_return(event) {
        if (single_line) {
            event.accepted = true
            return_pressed(edit.text)
        } else {
            event.accepted = false
        }
    }

    Component.onDestruction: {
        if (had_focus) {
            had_focus = false
            focus_left(edit.text)
        }
    }
}
