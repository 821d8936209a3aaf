import QtQuick
import Kavro.Foundation

// The word-correction panel's text field: a tinted box 27 px high with a
// semibold line of text. Reports every change the user makes; Return and
// focus loss report nothing.
Rectangle {
    id: root

    property alias text: input.text
    property string placeholder

    signal changed(string text)

    readonly property alias input: input

    height: 27
    implicitHeight: 27
    color: Theme.correction_fill
    border.width: 1
    border.color: Theme.border
    radius: 6

    Loader {
        active: input.text === ""
        x: 8
        y: 5
        sourceComponent: Body {
            objectName: "placeholder"
            text: root.placeholder
            color: Theme.correction_placeholder
            weight: 600
            size: 14
            width: natural_width
        }
    }
    TextInput {
        id: input
        x: 8
        y: 5
        width: root.width - 16
        height: 17
        font.family: Theme.text_font
        font.pixelSize: 14
        font.weight: Theme.semibold
        font.letterSpacing: 0
        color: Theme.ink
        verticalAlignment: TextInput.AlignTop
        selectByMouse: true
        activeFocusOnTab: true
        clip: true
        cursorDelegate: Rectangle {
            width: 1
            color: input.color
            visible: input.cursorVisible
        }
        onTextEdited: root.changed(text)
        Accessible.role: Accessible.EditableText
        Accessible.editable: true
    }
    EditAccess {
        target: input
        onEdited: (text) => root.changed(text)
    }
}
