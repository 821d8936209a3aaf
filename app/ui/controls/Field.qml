import QtQuick
import Kavro.Foundation
import Kavro.Controls

// A text field in a bordered card box, one line (31 px) or growing with its
// text. `changed` reports each change the user makes; `edited` reports that
// editing finished: Return on one line, or the field losing the focus
// (also when it is destroyed while it has it). A press anywhere outside the
// field takes the focus from it.
Item {
    id: root

    property alias text: input.text
    property string placeholder
    property bool multiline: false

    signal edited(string text)
    signal changed(string text)

    readonly property alias input: input
    // The text's own height at the input's width, rounded up to a whole pixel.
    readonly property real text_height: Math.ceil(input.implicitHeight)

    implicitHeight: multiline ? Math.max(text_height + 16, 70) : 31
    height: implicitHeight

    Rectangle {
        x: 0
        y: 0
        width: root.width
        height: root.height
        color: Theme.card
        border.width: 1
        border.color: Theme.border
        radius: Theme.radius_small
    }
    Body {
        objectName: "placeholder"
        visible: input.text === ""
        text: root.placeholder
        color: Theme.secondary
        overflow: Text.ElideRight
        x: 10
        y: root.multiline ? 8 : 7
        width: root.width - 20
    }
    FieldInput {
        id: input
        x: 10
        y: root.multiline ? 8 : 7
        width: root.width - 20
        height: root.multiline ? root.height - 16 : 17
        single_line: !root.multiline
        font.family: Theme.text_font
        font.pixelSize: 14
        font.weight: Theme.regular
        font.letterSpacing: 0
        color: Theme.ink
        selectionColor: Theme.faint
        selectedTextColor: Theme.ink
        onUser_changed: root.changed(text)
        onReturn_pressed: root.edited(text)
        onFocus_left: root.edited(text)
    }
    ClickAway {
        target: input.editor
        area: root
    }
}
