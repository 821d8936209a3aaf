import QtQuick
import Kavro.Foundation

// The product's name as five separate title letters, side by side at their
// own widths, left-aligned; a narrow box lets the last ones run past it.
Item {
    id: root

    readonly property var letters: ["k", "a", "v", "r", "o"]

    implicitWidth: letters_row.implicitWidth
    implicitHeight: letters_row.implicitHeight

    Row {
        id: letters_row
        objectName: "letters"
        x: 0
        y: 0
        spacing: 0
        Repeater {
            model: root.letters
            Title {
                required property string modelData
                objectName: "letter_" + modelData
                text: modelData
                size: 24
            }
        }
    }
}
