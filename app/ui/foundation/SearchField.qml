import QtQuick
import Kavro.Foundation

// The one-line text box: a bordered rounded box with the text and, while it
// is empty, a grey placeholder. Reports every edit the user makes, also one
// made through assistive technology.
Item {
    id: root

    property alias text: input.text
    property string placeholder: "Search"
    property color placeholder_color: Theme.placeholder
    property color selection_color: Theme.faint

    signal edited(string text)

    readonly property alias input: input

    height: 31
    implicitHeight: 31

    Rectangle {
        x: 0
        y: 0
        width: root.width
        height: 31
        color: Theme.card
        border.width: 1
        border.color: Theme.border
        radius: Theme.radius_small
    }

    Loader {
        active: input.text === ""
        x: 10
        y: 7
        sourceComponent: Body {
            text: root.placeholder
            color: root.placeholder_color
            width: natural_width
        }
    }

    TextInput {
        id: input
        objectName: "input"
        x: 10
        y: 7
        width: root.width - 20
        height: 17
        font.family: Theme.text_font
        font.pixelSize: 14
        font.weight: Theme.regular
        color: Theme.ink
        selectionColor: root.selection_color
        selectedTextColor: Theme.ink
        selectByMouse: true
        clip: true
        onTextEdited: root.edited(text)
        Accessible.role: Accessible.EditableText
        Accessible.editable: true
    }

    EditAccess {
        target: input
        onEdited: (text) => root.edited(text)
    }
}
