import QtQuick
import Kavro.Foundation
import Kavro.Window

// The instructions box: a word-wrapped text input that grows with its text
// from 170 to 280 and then scrolls inside, the placeholder while it is
// empty, and a thicker accent border while it has the focus. It takes every
// text the logic announces (cursor at the end) and reports each change of
// the user's, also one made through assistive technology. Escape and
// Ctrl+Return go to the sheet's keys first.
Rectangle {
    id: root
    objectName: "instruction_field"

    // The sheet's key handler: handle(event) takes the keys the sheet answers.
    property var keys: null
    readonly property alias input: edit
    readonly property alias text: edit.text

    property bool taking: false

    height: Math.max(Math.min(edit.implicitHeight + 20, 280), 170)
    implicitHeight: height
    radius: 8
    color: Theme.card
    border.width: edit.activeFocus ? 2 : 1
    border.color: edit.activeFocus ? Theme.accent : Theme.border

    function take(text) {
        taking = true
        edit.text = text
        edit.cursorPosition = edit.length
        taking = false
    }

    Component.onCompleted: take(ReprocessData.instructions)
    Connections {
        target: ReprocessData
        function onInstructions_changed() { root.take(ReprocessData.instructions) }
    }

    Loader {
        objectName: "placeholder_slot"
        active: edit.text === ""
        x: 15
        y: 10
        sourceComponent: Paragraph {
            objectName: "placeholder"
            width: root.width - 25
            text: ReprocessData.placeholder
            color: Theme.secondary
        }
    }

    Flickable {
        id: view
        objectName: "instruction_view"
        x: 10
        y: 10
        width: root.width - 20
        height: root.height - 20
        clip: true
        contentWidth: width
        contentHeight: edit.implicitHeight
        boundsBehavior: Flickable.StopAtBounds

        function follow(r) {
            if (r.y < contentY)
                contentY = r.y
            else if (r.y + r.height > contentY + height)
                contentY = r.y + r.height - height
        }

        TextEdit {
            id: edit
            objectName: "instruction_input"
            x: 0
            y: 0
            width: view.width
            height: Math.max(implicitHeight, view.height)
            focus: true
            wrapMode: TextEdit.WordWrap
            textFormat: TextEdit.PlainText
            horizontalAlignment: TextEdit.AlignLeft
            verticalAlignment: TextEdit.AlignTop
            font.family: Theme.text_font
            font.pixelSize: 14
            color: Theme.ink
            selectionColor: Theme.faint
            selectedTextColor: Theme.ink
            selectByMouse: true
            persistentSelection: false
            cursorDelegate: Rectangle {
                width: 1
                color: edit.color
                visible: edit.cursorVisible
            }
            Accessible.role: Accessible.EditableText
            Accessible.editable: true
            Accessible.readOnly: false

            Keys.priority: Keys.BeforeItem
            Keys.onPressed: (event) => {
                if (root.keys)
                    root.keys.handle(event)
            }
            onCursorRectangleChanged: view.follow(cursorRectangle)
            onTextChanged: if (!root.taking) ReprocessData.edited(text)
        }
    }

    // A value set through assistive technology changes the text, which reports it.
    EditAccess {
        target: edit
    }
}
