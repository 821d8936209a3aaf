import QtQuick
import Kavro.Foundation
import Kavro.Controls

// One list of an entry's spellings: a heading, a sentence, then a chip per
// spelling (its cross removes it) and a pill in which Return adds the typed
// text. It reports through its two signals and never changes its chips itself.
Item {
    id: root

    property string title
    property string explanation
    property var spellings: []

    signal added(string text)
    signal removed(string text)

    readonly property alias input: input
    readonly property real row_width: chips.width
    readonly property real min_width: Math.max(heading.natural_width, chips.width)

    implicitWidth: min_width
    implicitHeight: heading.height + 6 + hint.height + 6 + 23
    height: implicitHeight

    Title {
        id: heading
        objectName: "title"
        x: 0
        y: 0
        width: Math.max(root.width, natural_width)
        size: 15
        text: root.title
    }
    Paragraph {
        id: hint
        objectName: "explanation"
        x: 0
        y: heading.height + 6
        width: root.width
        size: 12
        color: Theme.secondary
        text: root.explanation
    }
    Row {
        id: chips
        objectName: "chips"
        x: 0
        y: hint.y + hint.height + 6
        height: 23
        spacing: 6

        Repeater {
            model: root.spellings
            SpellingChip {
                required property var modelData
                text: String(modelData)
                onRemove: root.removed(text)
            }
        }

        Item {
            objectName: "pill"
            width: 170
            height: 23
            Rectangle {
                x: 0
                y: 0
                width: 170
                height: 23
                radius: 11.5
                color: "transparent"
                border.width: 1
                border.color: Theme.border
            }
            TextInput {
                id: input
                objectName: "input"
                x: 10
                y: 3
                width: 150
                height: 17
                clip: true
                font.family: Theme.text_font
                font.pixelSize: 14
                color: Theme.ink
                selectionColor: Theme.faint
                selectedTextColor: Theme.ink
                selectByMouse: true
                verticalAlignment: TextInput.AlignTop
                horizontalAlignment: TextInput.AlignLeft
                Accessible.role: Accessible.EditableText
                Accessible.editable: true
                Keys.onReturnPressed: root.give()
                Keys.onEnterPressed: root.give()
            }
            EditAccess {
                target: input
            }
            Body {
                objectName: "placeholder"
                x: 10
                y: 3
                width: natural_width
                visible: input.text === ""
                text: "Add a spelling \u21a9"
                color: Theme.ink
                opacity: 0.25
            }
        }
    }

    // Return hands the text over as typed, even when empty, then empties it.
    function give() {
        var typed = input.text
        root.added(typed)
        input.text = ""
    }
}
